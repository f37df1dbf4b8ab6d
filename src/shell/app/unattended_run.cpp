/*
 * Drives the shell the way a person would, but with no one at the screen. It installs a scripted
 * dialog service, logs in through the real login dialog with the password from a file, builds the
 * session and main window, and may submit a batch job. It then runs the chosen program and answers
 * its modal form from a form script. Lookup and date-picker dialogs are answered from a queue of
 * steps that the script fills before each dialog opens. Failures inside the main try map to
 * ExitCode values, and any exception caught there ends the run with ExitPluginFailed.
 */
#include "shell/app/unattended_run.h"

#include "shell/app/batch_request.h"
#include "shell/app/batch_runner.h"
#include "shell/app/form_script.h"
#include "shell/app/login_dialog.h"
#include "shell/app/main_window.h"
#include "shell/app/program_runner.h"
#include "shell/app/server_session.h"
#include "shell/app/shell_options.h"
#include "shell/app/shell_session.h"
#include "shell/services/erp_databases.h"
#include "shell/ui/lookup_table_dialog.h"
#include "shell/ui/qt_lookup_dialogs.h"

#include "toolkit/control.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"
#include "toolkit/scripted_dialog_service.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace corvane::shell {

namespace {

// Writes screenshots only when --screenshots named a folder; with an empty folder every save does
// nothing, so callers need not check.
class Screenshots {
public:
    Screenshots(const ShellOptions& options, std::ostream& out) : m_out(out)
    {
        if (options.screenshots) {
            m_folder = *options.screenshots;
            std::filesystem::create_directories(m_folder);
        }
    }
    void save(QWidget& widget, const std::string& name)
    {
        if (m_folder.empty())
            return;
        const auto file = m_folder / name;
        widget.grab().save(QString::fromStdString(file.string()));
        m_out << "  screenshot " << file.string() << "\n";
    }
    // For images rendered elsewhere, such as a form drawn by renderToImage.
    void save(const QImage& image, const std::string& name)
    {
        if (m_folder.empty())
            return;
        const auto file = m_folder / name;
        image.save(QString::fromStdString(file.string()));
        m_out << "  screenshot " << file.string() << "\n";
    }

private:
    std::ostream& m_out;
    std::filesystem::path m_folder;
};

// Splits at the first dot: the part before names a component of the form, the rest is a property
// path on it. With "sp02.BeginEdit", "sp02" is found on the form, then "BeginEdit.Name" is
// resolved on it, and the object holding that Name is the control returned. A path with no dot
// uses the whole text as the component name, and anything that is not a Control gives null.
toolkit::Control* controlAt(toolkit::Form& form, const std::string& path)
{
    // The form's own control by name, then its parts by property ("sp02.BeginEdit").
    const auto dot = path.find('.');
    auto* control = dynamic_cast<toolkit::Control*>(form.findComponent(path.substr(0, dot)));
    if (control && dot != std::string::npos)
        control = dynamic_cast<toolkit::Control*>(
            toolkit::resolvePropertyPath(*control, path.substr(dot + 1) + ".Name").object);
    return control;
}

// A property of a control on the form: "cbo01.Text", "sp02.BeginEdit.Text".
std::string textAt(toolkit::Form& form, const std::string& path)
{
    // Splits at the last dot: "sp02.BeginEdit.Text" reads property Text of the control at
    // "sp02.BeginEdit"; a missing control reads as an empty string.
    const auto dot = path.rfind('.');
    toolkit::Control* control = controlAt(form, path.substr(0, dot));
    return control ? toolkit::propertyText(*control, path.substr(dot + 1)) : std::string();
}

void setTextAt(toolkit::Form& form, const std::string& path, const std::string& text)
{
    const auto dot = path.rfind('.');
    // A missing control is skipped silently; the Set step's log line then shows whatever text is
    // read back.
    if (toolkit::Control* control = controlAt(form, path.substr(0, dot)))
        toolkit::setPropertyText(*control, path.substr(dot + 1), text);
}

} // namespace

int runUnattended(const ShellOptions& options, std::ostream& out, std::ostream& err)
{
    // Installed before anything opens a dialog, so message boxes and the program's modal form are
    // answered by this service instead of waiting for a user.
    auto scripted = std::make_shared<toolkit::ScriptedDialogService>();
    toolkit::DialogService::setCurrent(scripted);
    Screenshots shots(options, out);
    try {
        const ShellEnvironment environment = ShellEnvironment::load(options);
        // Checked after the environment loads, so a broken installation is reported by the catch
        // below even when these options are missing too.
        if (options.user.empty() || !options.passwordFile) {
            err << "corvane-shell: --unattended needs --user and --password-file\n";
            return ExitBadInput;
        }
        LoginRequest defaults = environment.loginDefaults(options);
        ErpDatabases databases(environment.services.database);
        LoginService service(databases, environment.texts);
        LoginDialog login(service, defaults, environment.texts);
        ServerSession remote(environment);
        login.setServerSession(&remote);
        // The password goes into the dialog's own field and the login runs through attempt(), the
        // same path a user pressing the button takes.
        login.passwordEdit()->setText(QString::fromStdString(readPasswordFile(*options.passwordFile)));
        login.show();
        settleEvents();
        shots.save(login, "login.png");
        if (!login.attempt()) {
            // A server that failed is reported as ExitPluginFailed, not as a refused login.
            if (login.outcome().serverFailed) {
                err << "corvane-shell: " << login.outcome().message << "\n";
                return ExitPluginFailed;
            }
            err << "corvane-shell: login refused: " << login.outcome().message << "\n";
            return ExitLoginRefused;
        }
        out << "logged in as " << defaults.user << " (" << login.outcome().userName << "), company "
            << login.request().company << ", database " << login.request().database << "\n";

        // Built from the request the dialog ended with, not from the defaults, since the dialog's
        // fields decide the user, company and database.
        ShellSession session(environment, {login.request().user, login.request().company, login.request().database});
        MainWindow window(session);
        window.show();
        settleEvents();
        out << "programs the user may run: " << session.programs().size() << "\n";
        shots.save(window, "programs.png");

        std::optional<FormScript> script;
        if (options.formScript)
            script = FormScript::load(*options.formScript);
        std::string program = options.program;
        // Order of choice: --program, then the form script's program, then BANKLIST.
        if (program.empty())
            program = script && !script->program.empty() ? script->program : std::string("BANKLIST");
        int status = ExitSubmitted;
        if (options.isBatch()) {
            std::string json;
            if (options.batchJson) {
                json = *options.batchJson;
            } else {
                std::ifstream in(*options.batchFile, std::ios::binary);
                // The whole file is read unchanged in binary mode and handed to
                // BatchRequest::parse.
                json.assign(std::istreambuf_iterator<char>(in), {});
            }
            BatchRequest request = BatchRequest::parse(json);
            // Values in the JSON win; the command line's program and edition fill only what the
            // JSON leaves empty.
            if (request.program.empty())
                request.program = program;
            if (request.edition.empty())
                request.edition = options.edition;
            out << "batch submission of " << request.program << " (mode 2, " << request.conditions.size()
                << " conditions by control name)\n";
            std::ostringstream number;
            status = submitBatch(session, request, number, err);
            // The number stream's text is printed as submitBatch wrote it; any other status prints
            // "(none)".
            out << "  request number: " << (status == ExitSubmitted ? number.str() : std::string("(none)\n"));
            // Made current again so that the form run below is answered by the scripted service,
            // whatever submitBatch left current.
            toolkit::DialogService::setCurrent(scripted);
        }

        // The form filled by hand as the form script says: the lookup window and the date
        // picker are the real dialogs, answered by the steps queued here.
        std::deque<std::function<void(QDialog&)>> dialogSteps;
        // Called each time a lookup or date dialog is shown, it takes the oldest queued step; with
        // none queued the dialog is rejected so the run never waits on it.
        window.lookupDialogs().setShownHook([&](QDialog& dialog) {
            if (dialogSteps.empty()) {
                dialog.reject();
                return;
            }
            auto step = std::move(dialogSteps.front());
            dialogSteps.pop_front();
            step(dialog);
        });
        // Answers the program's modal form: with no script it returns 2 at once, which closes the
        // form; otherwise it plays every step in order and returns 1.
        scripted->answerModal([&](toolkit::Form& form) {
            if (!script) {
                out << "form " << form.caption() << ": no form script, closed\n";
                return 2;
            }
            out << "form " << form.caption() << ": filling the conditions by hand\n";
            for (const FormScript::Step& step : script->steps) {
                // Set steps resolve their own path through setTextAt, so no control is looked up
                // for them; a step with an empty target gets none either.
                toolkit::Control* target = step.kind == FormScript::Step::Kind::Set || step.target.empty()
                                               ? nullptr
                                               : controlAt(form, step.target);
                // A Lookup, PickDate or Click whose control is missing is logged and skipped, and
                // the remaining steps still run.
                if (!target && step.kind != FormScript::Step::Kind::Set && step.kind != FormScript::Step::Kind::Screenshot) {
                    out << "  " << step.target << ": no such control on the form\n";
                    continue;
                }
                switch (step.kind) {
                case FormScript::Step::Kind::Set:
                    setTextAt(form, step.target, step.value);
                    out << "  " << step.target << " := " << textAt(form, step.target) << "\n";
                    break;
                case FormScript::Step::Kind::Lookup:
                case FormScript::Step::Kind::PickDate:
                    // Queued before the open-window request below, so the step is already waiting
                    // when the hook sees the dialog shown. The step is copied into the closure,
                    // while shots is captured by reference and lives for the whole run.
                    dialogSteps.push_back([&shots, step](QDialog& dialog) {
                        if (step.kind == FormScript::Step::Kind::Lookup)
                        {
                            QStringList codes;
                            for (const std::string& code : step.codes)
                                codes << QString::fromStdString(code);
                            // For a lookup, the listed codes are chosen in the table before the
                            // dialog is accepted; a date picker is simply accepted.
                            dynamic_cast<LookupTableDialog&>(dialog).chooseCodes(codes);
                        }
                        if (!step.screenshot.empty())
                            shots.save(dialog, step.screenshot);
                        dialog.accept();
                    });
                    // Into the field first: a date field takes the company's mask on entry.
                    target->setFocus();
                    settleEvents();
                    toolkit::sendOpenWindowRequest(form, *target);
                    // Reads back the field's Text after the dialog has been answered, showing what
                    // the lookup or picker put there.
                    out << "  " << step.target << " := " << textAt(form, step.target + ".Text")
                        << (step.kind == FormScript::Step::Kind::Lookup ? " (lookup window)\n" : " (date picker)\n");
                    break;
                case FormScript::Step::Kind::Screenshot:
                    // Rendered from the form instead of grabbed from the screen, under the file
                    // name the step gives.
                    shots.save(form.renderToImage(), step.screenshot);
                    break;
                case FormScript::Step::Kind::Click:
                    // Logged before the click, since a click can run the form's own actions, such
                    // as a submission, before it returns.
                    out << "  " << step.target << " clicked\n";
                    target->click();
                    break;
                }
            }
            return 1;
        });
        // The program must be in the user's list for this edition; one the user may not run counts
        // as bad input.
        const ProgramEntry* entry = findProgram(session.programs(), program, options.edition);
        if (!entry) {
            err << "corvane-shell: user " << defaults.user << " may not run program " << program << "\n";
            return ExitBadInput;
        }
        // A false result is reported with the window's status text as the reason.
        if (!window.runProgram(*entry)) {
            err << "corvane-shell: " << window.statusText()->text().toStdString() << "\n";
            return ExitPluginFailed;
        }
        // Every message box the scripted service answered during the run, as it recorded them.
        for (const auto& box : scripted->boxes())
            out << "  message: " << box.text << "\n";
        out << window.statusText()->text().toStdString() << "\n";
        // Only a last result code of 1 prints the result value as the request number; any other
        // code prints "(none)".
        out << "request number of the form filled by hand: "
            << (window.lastResultCode() == 1 ? window.lastResultValue() : std::string("(none)")) << "\n";
        // The batch status, which stays ExitSubmitted when no batch was given; the form filled by
        // hand does not change it.
        return status;
    } catch (const std::exception& error) {
        err << "corvane-shell: " << error.what() << "\n";
        return ExitPluginFailed;
    }
}

} // namespace corvane::shell
