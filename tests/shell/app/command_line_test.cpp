// corvane-shell on its command line and without a display, and which application server
// the client settings make the shell use.
#include "shell_installation.h"

#include "platform/command_line.h"
#include "shell/app/server_session.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

TEST(ShellCommandLine, AnswersItsCommandLine)
{
    // The expected version text is built by platform::versionLine for the name corvane-shell.
    expectCommonOptions(CORVANE_SHELL_PROGRAM, platform::versionLine("corvane-shell"));
}

TEST(ShellCommandLine, WithoutADisplaySaysWhatToRunInstead)
{
    // With no display variable and no Qt platform set, the shell must exit with 2 and name --batch
    // or --unattended on standard error.
    const ScopedEnv noX("DISPLAY", nullptr);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv noPlatform("QT_QPA_PLATFORM", nullptr);
    const ProgramRun run = runProgram(CORVANE_SHELL_PROGRAM, {"--user", "796"}, {}, 60);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, platform::noDisplayLine("corvane-shell", "--batch or --unattended") + "\n");
}

TEST(ShellCommandLine, TheClientSettingsSayWhetherTheServerIsInProcess)
{
    const struct {
        const char* desc;
        std::string computerName;
        bool inProcess;
        std::string serverKey;
    } cases[] = {
        {"the in-process entry", "inprocess", true, "inprocess:211"},
        {"127.0.0.1 alone, as older settings files say", "127.0.0.1", true, "127.0.0.1:211"},
        {"127.0.0.1 with a port reaches a server process", "127.0.0.1:2110", false, "127.0.0.1:2110"},
        {"localhost reaches a server process", "localhost", false, "localhost:211"},
        {"the first of several servers, with its own port", "[::1]:2110;inprocess", false, "[::1]:2110"},
    };
    ShellInstallation installation;
    // One installation for all cases: setServer rewrites the client settings before each
    // environment is read.
    for (const auto& c : cases) {
        installation.setServer(c.computerName, 211);
        const shell::ShellEnvironment environment = installation.environment();
        EXPECT_EQ(environment.appServerInProcess, c.inProcess) << c.desc;
        const shell::ServerSession session(environment);
        EXPECT_EQ(session.isRemote(), !c.inProcess) << c.desc;
        EXPECT_EQ(session.serverKey(), c.serverKey) << c.desc;
    }
}

} // namespace
} // namespace corvane::test
