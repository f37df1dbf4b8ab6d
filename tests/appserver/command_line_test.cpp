// The server's programs on their command lines, and a second server refused the port
// the first one listens on.
#include "appserver_fixture.h"

#include "platform/command_line.h"
#include "support/program_run.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

TEST(ServerPrograms, AnswerTheirCommandLines)
{
    // The version line each program is expected to print is built from its executable name,
    // meaning the part after the last '/'.
    for (const std::string program : {CORVANE_APPSERVER_EXE, CORVANE_SESSION_EXE, CORVANE_JOBRUN_EXE})
        expectCommonOptions(program, platform::versionLine(program.substr(program.rfind('/') + 1)));
}

TEST(ServerPrograms, ASecondServerOnAPortInUseIsRefused)
{
    ErpDbSandbox sandbox(erpdb::Backend::SQLite);
    const std::string dbName = sandbox.newName();
    sandbox.createSeeded(dbName);
    const ServerFiles files(sandbox.config(), dbName);
    const ServerProcess first(CORVANE_APPSERVER_EXE, files.settingsFile(), files.dir().path() / "first.err");

    const std::string address = "127.0.0.1:" + std::to_string(first.port());
    // The second server is given the address the first one already listens on. It must exit with
    // code 1, print exactly one error line naming that address, and write nothing to standard
    // output.
    const ProgramRun second = runProgram(CORVANE_APPSERVER_EXE, {"--config", files.settingsFile().string(), "--listen", address},
                                         {}, 30);
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_EQ(second.err, "corvane-appserver: cannot listen on " + address + ": the port is in use by another program\n");
    EXPECT_EQ(second.out, "") << "it never said it was listening";
}

} // namespace
} // namespace corvane::test
