// corvane-shell --batch run as a process over a temporary installation: the job it
// submits lands in the database with the number it prints; bad input gets a clear
// message and its own exit code, and submits nothing.
#include "shell_installation.h"

#include "shell/app/shell_options.h"
#include "support/dead_port.h"
#include "support/server_process.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <fstream>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

// exitCode stays -1 when the shell timed out and becomes -2 when it did not exit normally.
struct ShellRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each run logs in as user 796 on company and database DEMO, with the password given through a
// file. The arguments in extra are appended after these.
ShellRun runShell(const ShellInstallation& installation, const std::vector<std::string>& extra,
             const std::string& password = "796")
{
    QStringList args = {"--user", "796", "--company", "DEMO", "--database", "DEMO", "--password-file",
                        QString::fromStdString(installation.passwordFile(password).string()), "--plugin-dir",
                        QString::fromStdString(ShellInstallation::pluginFolder().string())};
    for (const auto& arg : extra)
        args << QString::fromStdString(arg);
    QProcess process;
    // Starts from this process's environment, so variables a test sets before the call reach the
    // child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CORVANE_REGISTRY points the shell at this installation's registry file.
    environment.insert("CORVANE_REGISTRY", QString::fromStdString(installation.registryFile().string()));
    // The offscreen platform, together with the removal of DISPLAY and WAYLAND_DISPLAY, keeps the
    // shell away from any real display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(CORVANE_SHELL_PROGRAM, args);
    ShellRun run;
    // Waits at most 180000 ms; after a timeout the child is killed and reaped, and the run returns
    // exitCode -1 with a note in err.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        run.err = "corvane-shell did not finish";
        return run;
    }
    // A crash gives -2, which differs from any real exit code and from the -1 timeout.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

int storedRequests(const ShellInstallation& installation)
{
    // Counts rows whose request_no differs from the empty text; in SQL a NULL request_no also
    // fails the comparison and is not counted.
    return std::stoi(installation.queryText("SELECT count(*) FROM job_requests WHERE request_no <> $1", ""));
}

TEST(Batch, SubmitsTheJobAndPrintsItsNumber)
{
    ShellInstallation installation;
    // The conditions name form controls: cbo01's item, the sp02 range and the rdoQueue box. mode 2
    // is the only mode accepted, as BadInputIsRefusedClearly shows.
    const ShellRun run = runShell(installation, {"--batch", R"({"program": "BANKLIST", "mode": 2, "conditions": {
        "cbo01": {"item": 8}, "sp02": {"begin": "1001", "final": "9004"}, "rdoQueue": true}})"});
    ASSERT_EQ(run.exitCode, ExitSubmitted) << run.err;
    ASSERT_FALSE(run.out.empty());
    // The first line is taken as the number, and the next check requires the whole output to be
    // that line alone.
    const std::string number = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(run.out, number + "\n") << "standard output holds the number alone";
    EXPECT_EQ(number.size(), 8u) << number;

    const std::string conditions =
        installation.queryText("SELECT conditions FROM job_requests WHERE request_no = $1", number);
    ASSERT_FALSE(conditions.empty()) << "no stored request " << number;
    // The stored JSON must hold the chosen controls and values. 邮局 is expected from cbo01's item
    // 8, and edPrintDate appears even though the JSON never set it.
    for (const char* part : {"cbo01", "邮局", "sp02", "1001", "9004", "edPrintDate"})
        EXPECT_NE(conditions.find(part), std::string::npos) << part << " in " << conditions;
    EXPECT_EQ(installation.queryText("SELECT user_id FROM job_requests WHERE request_no = $1", number), "796");
}

TEST(Batch, BadInputIsRefusedClearly)
{
    ShellInstallation installation;
    // job.json is never written, so --batch-file on it gives the unreadable-file case.
    const auto jobFile = installation.root() / "job.json";
    // Each case gives the arguments, the password written to the password file, the expected exit
    // code and a text that standard error must contain.
    struct {
        const char* desc;
        std::vector<std::string> args;
        std::string password;
        int exitCode;
        const char* message;
    } cases[] = {
        {"malformed JSON", {"--batch", R"({"program": "BANKLIST", )"}, "796", ExitBadInput, "is not valid JSON"},
        {"not an object", {"--batch", "[1, 2]"}, "796", ExitBadInput, "must be a JSON object"},
        {"unknown controls",
         {"--batch", R"({"program": "BANKLIST", "conditions": {"cbo99": 1, "spXX": {"begin": "1", "final": "2"}}})"},
         "796", ExitBadInput, "the form has no control named \"cbo99\"; the form has no control named \"spXX\""},
        {"value the control cannot take", {"--batch", R"({"program": "BANKLIST", "conditions": {"edPrintDate": true}})"},
         "796", ExitBadInput, "\"edPrintDate\" cannot be checked"},
        {"mode other than 2", {"--batch", R"({"program": "BANKLIST", "mode": 1})"}, "796", ExitBadInput,
         "\"mode\" must be 2"},
        {"missing batch file", {"--batch-file", jobFile.string()}, "796", ExitBadInput, "cannot be read"},
        {"no program", {"--batch", "{}"}, "796", ExitBadInput, "names no program"},
        {"program the user may not run", {"--batch", R"({"program": "NOPE"})"}, "796", ExitBadInput,
         "may not run program \"NOPE\""},
        {"an edition not registered", {"--batch", R"({"program": "BANKLIST", "edition": "8.0"})"}, "796",
         ExitBadInput, "may not run program \"BANKLIST\" edition 8.0"},
        {"wrong password", {"--batch", R"({"program": "BANKLIST"})"}, "nope", ExitLoginRefused, "login refused"},
        {"a password in the arguments", {"--password", "796"}, "796", ExitBadInput, "a password on the command line"},
    };
    // All cases share one installation, so the count at the end shows that none of them stored a
    // request.
    for (const auto& c : cases) {
        const ShellRun run = runShell(installation, c.args, c.password);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.desc << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.desc << "\n" << run.err;
        // Standard output, where a success prints the number, stays empty on every refusal.
        EXPECT_TRUE(run.out.empty()) << c.desc << ": " << run.out;
    }
    EXPECT_EQ(storedRequests(installation), 0) << "bad input submits nothing";
}

TEST(Batch, PluginFileMissing)
{
    ShellInstallation installation;
    // Every edition row now names a module file that exists in no plug-in folder.
    installation.execute("UPDATE program_editions SET module_file = $1", "GoneC.so");
    const ShellRun run = runShell(installation, {"--batch", R"({"program": "BANKLIST"})"});
    EXPECT_EQ(run.exitCode, ExitPluginFailed) << run.err;
    EXPECT_NE(run.err.find("the plug-in file GoneC.so of program BANKLIST is in none of the plug-in folders"),
              std::string::npos)
        << run.err;
}

// The plug-in's form connects to a corvane-appserver process on the same database; the
// shell's login opens the session it needs.
TEST(Batch, SubmitsToARemoteServer)
{
    ShellInstallation installation;
    // A separate application server process on this installation's server settings, with its
    // standard error captured in server.err.
    const test::ServerProcess server(CORVANE_APPSERVER_EXE, installation.root() / "Server" / "CorvaneS.ini",
                                     installation.root() / "server.err");
    // "127.0.0.1" would mean the in-process server; the same loopback by another name.
    installation.setServer("localhost", server.port());
    const auto sessionFile = installation.root() / "run" / "session";
    // CORVANE_SESSION_TOKEN is unset so no inherited token is used, and the session file goes to a
    // path the test reads afterwards.
    const test::ScopedEnv noToken("CORVANE_SESSION_TOKEN", nullptr);
    const test::ScopedEnv session("CORVANE_SESSION_FILE", sessionFile.string());

    const ShellRun run = runShell(installation, {"--batch", R"({"program": "BANKLIST", "mode": 2, "conditions": {
        "sp02": {"begin": "1001", "final": "9004"}, "rdoQueue": true}})"});
    ASSERT_EQ(run.exitCode, ExitSubmitted) << run.err;
    const std::string number = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(installation.queryText("SELECT user_id FROM job_requests WHERE request_no = $1", number), "796")
        << "no stored request " << number;
    // The session file gets a section named after the server's host and port.
    EXPECT_NE(test::TempDir::read(sessionFile).find("[Session localhost:" + std::to_string(server.port()) + "]"),
              std::string::npos);
    // server.err must name the request number, which shows that the separate process handled the
    // request.
    EXPECT_NE(test::TempDir::read(installation.root() / "server.err").find("request=" + number),
              std::string::npos) << "the remote server took the request";
}

TEST(Batch, RemoteServerThatCannotBeReached)
{
    ShellInstallation installation;
    // The port from DeadPort is expected to refuse the connection: the shell must name the host
    // and port, exit with ExitPluginFailed, print nothing and store nothing.
    const test::DeadPort dead;
    // The port is kept as text for the expected message and converted back with stoi for
    // setServer.
    const std::string port = std::to_string(dead.port());
    installation.setServer("localhost", std::stoi(port));
    const test::ScopedEnv session("CORVANE_SESSION_FILE", (installation.root() / "session").string());
    const ShellRun run = runShell(installation, {"--batch", R"({"program": "BANKLIST"})"});
    EXPECT_EQ(run.exitCode, ExitPluginFailed) << run.err;
    EXPECT_NE(run.err.find("无法连接应用服务器 localhost:" + port), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(storedRequests(installation), 0);
}

} // namespace
} // namespace corvane::shell

namespace corvane::shell {
namespace {

// The unattended run does on the form what the demo's form script says, step by step;
// a script that is not one is refused before anything runs.
TEST(Unattended, RunsTheDemosFormScript)
{
    ShellInstallation installation;
    // The demo script fills the form; standard output must show every step, including both sp02
    // lookup windows and the OK click.
    const ShellRun run = runShell(installation, {"--unattended", "--form-script", CORVANE_DEMO_FORM_SCRIPT});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "") << "offscreen, Qt has nothing to warn about";
    for (const char* step : {"cbo01.ItemIndex := 0", "sp02.BeginEdit := 1001 (lookup window)",
                             "sp02.FinalEdit := 1004 (lookup window)", "btnOk clicked"})
        EXPECT_NE(run.out.find(step), std::string::npos) << step << "\n" << run.out;
    const std::string marker = "request number of the form filled by hand: ";
    const auto at = run.out.find(marker);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The eight characters after the marker are the request number, the same length
    // SubmitsTheJobAndPrintsItsNumber checks.
    const std::string number = run.out.substr(at + marker.size(), 8);
    EXPECT_EQ(installation.queryText("SELECT count(*) FROM job_requests WHERE request_no = $1", number), "1");

    const auto bad = installation.root() / "bad-script.json";
    // A screenshot step whose name leads out of its folder must be refused with a nonzero exit.
    std::ofstream(bad) << R"({"steps": [{"screenshot": "../outside.png"}]})";
    const ShellRun refused = runShell(installation, {"--unattended", "--form-script", bad.string()});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("a screenshot is a plain file name"), std::string::npos) << refused.err;
}

} // namespace
} // namespace corvane::shell
