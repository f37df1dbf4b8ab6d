// corvane-shell: the reference host of the plug-ins. With a user at the screen it logs
// in and shows the program list; --batch submits a job without a window; --unattended
// walks the demo path with scripted dialogs.
#include "shell/app/batch_runner.h"
#include "shell/app/login_dialog.h"
#include "shell/app/main_window.h"
#include "shell/app/server_session.h"
#include "shell/app/shell_options.h"
#include "shell/app/shell_session.h"
#include "shell/app/unattended_run.h"
#include "shell/services/erp_databases.h"

#include "platform/command_line.h"
#include "toolkit/qt_notices.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <iostream>

using namespace corvane::shell;

namespace {

// Prefix of every usage error, of the version line and of the no-display line.
constexpr const char* Program = "corvane-shell";

// Loads the environment, logs in (from a password file when one is given, else through the
// dialog), then shows the main window and runs the Qt event loop until it ends, closing the server
// session only after the loop returns.
int runInteractive(const ShellOptions& options)
{
    ShellEnvironment environment;
    try {
        environment = ShellEnvironment::load(options);
    } catch (const std::exception& error) {
        // load threw, so environment keeps its default-constructed value, and the title is looked
        // up in that default environment's texts with the given fallback.
        QMessageBox::critical(nullptr, environment.texts.text("ShellTitle", "Corvane 工作中心"),
                              QString::fromStdString(error.what()));
        return ExitBadInput;
    }
    LoginRequest defaults = environment.loginDefaults(options);
    ErpDatabases databases(environment.services.database);
    LoginService service(databases, environment.texts);
    LoginDialog login(service, defaults, environment.texts);
    ServerSession remote(environment);
    // The dialog gets the remote session so that a login can open it; it is closed at the end of
    // runInteractive.
    login.setServerSession(&remote);
    bool loggedIn = false;
    // Any failure here, whether attempt returns false or reading the file throws, falls through to
    // the dialog below.
    if (options.passwordFile) {
        // Started logged in (./corvane run): the dialog only appears when that fails.
        try {
            login.passwordEdit()->setText(QString::fromStdString(readPasswordFile(*options.passwordFile)));
            loggedIn = login.attempt();
        } catch (const std::exception& error) {
            std::cerr << "corvane-shell: " << error.what() << "\n";
        }
    }
    if (!loggedIn && login.exec() != QDialog::Accepted)
        return ExitLoginRefused;
    const LoginRequest request = login.request();
    // The session is built from the dialog's request, meaning what was actually entered and
    // accepted, which may differ from the defaults.
    ShellSession session(environment, {request.user, request.company, request.database});
    MainWindow window(session, options.modeless);
    window.show();
    if (!options.program.empty()) {
        // With no edition given, findProgram returns the first row of that code, which the
        // catalog's sort makes the newest edition.
        if (const ProgramEntry* program = findProgram(session.programs(), options.program, options.edition))
            window.runProgram(*program);
        else
            window.log(environment.texts.text("MainProgramNotAllowed", "用户不能运行程序 %1")
                           .arg(QString::fromStdString(options.program)));
    }
    const int exitCode = QApplication::exec();
    remote.close();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    ShellOptions options;
    try {
        // argv + 1 skips the program name.
        options = parseShellOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << Program << ": " << error.what() << " (see " << Program << " --help)\n";
        return ExitBadInput;
    }
    if (options.showUsage) {
        std::cout << shellUsage();
        return 0;
    }
    if (options.showVersion) {
        std::cout << corvane::platform::versionLine(Program) << "\n";
        return 0;
    }
    if (!corvane::platform::hasDisplay()) {
        // Without a user at a screen there may be no display either; with one, Qt would abort.
        if (!options.isBatch() && !options.unattended) {
            std::cerr << corvane::platform::noDisplayLine(Program, "--batch or --unattended") << "\n";
            return ExitBadInput;
        }
        // Set before QApplication is constructed, because Qt reads QT_QPA_PLATFORM when it creates
        // the application.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    corvane::toolkit::keepHarmlessQtNoticesQuiet();
    QApplication application(argc, argv);
    application.setApplicationName("corvane-shell");
    try {
        // Unattended is checked before batch, so when both are asked for, unattended wins.
        if (options.unattended)
            return runUnattended(options, std::cout, std::cerr);
        if (options.isBatch())
            return runBatch(options, std::cout, std::cerr);
        return runInteractive(options);
    } catch (const std::exception& error) {
        std::cerr << "corvane-shell: " << error.what() << "\n";
        return ExitPluginFailed;
    }
}
