/*
 * Runs one batch job with no user at the screen. runBatch reads the job JSON from the options, a
 * file or standard input, and parses it, letting --program and --edition replace the job's own
 * values. It then checks the login locally, opens the remote server session and hands a
 * ShellSession to submitBatch. submitBatch finds the program, makes a scripted dialog service
 * current for the whole submission, creates the form, applies the conditions, passes the host
 * request and prints the result value. Every failure writes lines prefixed "corvane-shell:" to err
 * and maps to an exit code, adding what the form recorded or raised in boxes where there is any.
 */
#include "shell/app/batch_runner.h"

#include "shell/app/batch_request.h"
#include "shell/app/login_service.h"
#include "shell/app/plugin_library.h"
#include "shell/app/program_runner.h"
#include "shell/app/server_session.h"
#include "shell/app/shell_options.h"
#include "shell/app/shell_session.h"
#include "shell/services/erp_databases.h"

#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"
#include "toolkit/scripted_dialog_service.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace corvane::shell {

namespace {

// Inline JSON in the options wins over a file; otherwise options.batchFile must hold a path, and
// "-" reads standard input to its end.
std::string readJob(const ShellOptions& options)
{
    if (options.batchJson)
        return *options.batchJson;
    if (*options.batchFile == "-")
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    // Binary mode takes the file's bytes as they are, with no newline translation.
    std::ifstream in(*options.batchFile, std::ios::binary);
    if (!in)
        throw BatchError("the batch file " + options.batchFile->string() + " cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes one err line per box the scripted dialog service collected, turning carriage returns and
// newlines into spaces so each box stays on a single report line.
void reportBoxes(const toolkit::ScriptedDialogService& dialogs, std::ostream& err)
{
    for (const auto& box : dialogs.boxes()) {
        std::string text = box.text;
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        err << "corvane-shell: the form said: " << text << "\n";
    }
}

// What the form recorded without showing it (a host request runs silently): its
// published message texts, when it publishes them.
std::string recordedMessages(ProgramRunner& runner)
{
    // Any exception while reading the form or its property yields an empty text, so gathering the
    // report can never replace the real failure with another.
    try {
        toolkit::Form* form = runner.form();
        if (form && toolkit::findProperty(*form, "MessageTexts"))
            return toolkit::propertyText(*form, "MessageTexts");
    } catch (const std::exception&) {
        // Nothing to add to the report.
    }
    return {};
}

// An empty recorded text prints nothing; otherwise the text is flattened to one line the same way
// as the boxes.
void reportText(const std::string& recorded, std::ostream& err)
{
    if (recorded.empty())
        return;
    std::string text = recorded;
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    err << "corvane-shell: the form recorded: " << text << "\n";
}

} // namespace

int submitBatch(ShellSession& session, const BatchRequest& request, std::ostream& out, std::ostream& err)
{
    // Looks only among the session's programs, so a program missing there and one the user may not
    // run both give ExitBadInput; the message names the edition only when one was asked for.
    const ProgramEntry* program = findProgram(session.programs(), request.program, request.edition);
    if (!program) {
        err << "corvane-shell: user " << session.login().user << " may not run program \"" << request.program
            << "\"" << (request.edition.empty() ? "" : " edition " + request.edition) << " in database "
            << session.login().database << "\n";
        return ExitBadInput;
    }
    // The scripted service is current for the whole submission. Restore's destructor puts the
    // previous service back on every return and on exceptions, so the rest of the shell is never
    // left with the scripted one.
    auto dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    const auto previous = toolkit::DialogService::setCurrent(dialogs);
    struct Restore {
        std::shared_ptr<toolkit::DialogService> previous;
        ~Restore() { toolkit::DialogService::setCurrent(previous); }
    } restore{previous};

    try {
        auto runner = session.startProgram(*program);
        if (runner->createForm(session.login(), 0, ShellSession::hostExtra()) != 0) {
            err << "corvane-shell: the form of " << program->code << " could not start\n";
            reportBoxes(*dialogs, err);
            return ExitPluginFailed;
        }
        // Events are settled before hasForm is checked, so a form that closes itself during
        // start-up is reported here and not at passRequest.
        settleEvents();
        if (!runner->hasForm()) {
            err << "corvane-shell: the form of " << program->code << " closed itself while starting\n";
            reportBoxes(*dialogs, err);
            return ExitPluginFailed;
        }
        // A published form is required only when there are conditions to set; applyTo raises
        // BatchError on an unknown control or a bad value, which the handler below turns into
        // ExitBadInput.
        if (!request.conditions.empty()) {
            toolkit::Form* form = runner->form();
            if (!form) {
                err << "corvane-shell: the form of " << program->code << " does not publish its controls\n";
                return ExitPluginFailed;
            }
            request.applyTo(*form);
        }
        // PassRequest takes the request as element 1; element 0 is the host's own
        // (the program code here), which the plug-in does not read.
        const std::int32_t passed =
            runner->passRequest(Variant::arrayOf({Variant(program->code), request.hostRequest()}));
        // The form's messages are read after the events settle but before freeForm, because
        // afterwards there is no form to read them from.
        settleEvents();
        std::string recorded;
        if (runner->hasForm()) {
            recorded = recordedMessages(*runner);
            runner->freeForm();
        }
        // A refused request and a result code other than 1 both end as ExitNotSubmitted, each
        // reported with the recorded text and the boxes.
        if (passed != 0) {
            err << "corvane-shell: the form did not take the request\n";
            reportText(recorded, err);
            reportBoxes(*dialogs, err);
            return ExitNotSubmitted;
        }
        if (runner->resultCode() != 1) {
            err << "corvane-shell: nothing was submitted (result code " << runner->resultCode() << ")\n";
            reportText(recorded, err);
            reportBoxes(*dialogs, err);
            return ExitNotSubmitted;
        }
        // Only result code 1 reaches this point, and only then is anything written to out.
        out << runner->resultValue().toText() << "\n";
        return ExitSubmitted;
    } catch (const BatchError& error) {
        err << "corvane-shell: " << error.what() << "\n";
        return ExitBadInput;
    } catch (const std::exception& error) {
        err << "corvane-shell: " << error.what() << "\n";
        reportBoxes(*dialogs, err);
        return ExitPluginFailed;
    }
}

int runBatch(const ShellOptions& options, std::ostream& out, std::ostream& err)
{
    BatchRequest request;
    try {
        // An unreadable batch file raises BatchError in readJob, so it is reported exactly like
        // malformed JSON.
        request = BatchRequest::parse(readJob(options));
    } catch (const BatchError& error) {
        err << "corvane-shell: " << error.what() << "\n";
        return ExitBadInput;
    }
    // The command-line values replace the job's only when they are given.
    if (!options.program.empty())
        request.program = options.program;
    if (!options.edition.empty())
        request.edition = options.edition;
    if (request.program.empty()) {
        err << "corvane-shell: the batch job names no program (\"program\" or --program)\n";
        return ExitBadInput;
    }
    // These checks run before the environment is loaded, so a job missing --user or a password
    // source touches no database.
    if (options.user.empty() || (!options.passwordFile && !options.passwordStdin)) {
        err << "corvane-shell: a batch job needs --user and --password-file or --password-stdin\n";
        return ExitBadInput;
    }
    try {
        const ShellEnvironment environment = ShellEnvironment::load(options);
        LoginRequest login = environment.loginDefaults(options);
        // When both sources are set, the password file takes precedence over standard input.
        if (options.passwordFile) {
            login.password = readPasswordFile(*options.passwordFile);
        } else {
            // Reads one line of standard input without its newline.
            std::getline(std::cin, login.password);
        }
        ErpDatabases databases(environment.services.database);
        // The local login check comes first; the remote session is opened only after it accepts.
        const LoginOutcome outcome = LoginService(databases).check(login);
        if (!outcome.accepted) {
            err << "corvane-shell: login refused: " << outcome.message << "\n";
            return ExitLoginRefused;
        }
        // The remote session lasts as long as the batch job: it is logged out at the end.
        ServerSession serverSession(environment);
        const ServerSessionOutcome remote = serverSession.open(login.user, login.password);
        if (!remote.ok()) {
            // Only a refusal by the remote server counts as a refused login; any other remote
            // failure is ExitPluginFailed.
            if (remote.status == ServerSessionOutcome::Status::Refused) {
                err << "corvane-shell: login refused: " << remote.message << "\n";
                return ExitLoginRefused;
            }
            err << "corvane-shell: " << remote.message << "\n";
            return ExitPluginFailed;
        }
        // The session gets user, company and database; the password is not passed on.
        ShellSession session(environment, {login.user, login.company, login.database});
        return submitBatch(session, request, out, err);
    } catch (const EnvironmentError& error) {
        err << "corvane-shell: " << error.what() << "\n";
        return ExitBadInput;
    } catch (const std::exception& error) {
        err << "corvane-shell: " << error.what() << "\n";
        return ExitPluginFailed;
    }
}

} // namespace corvane::shell
