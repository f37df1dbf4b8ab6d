// corvane-session against a corvane-appserver process on loopback: a good password
// leaves a private session file whose token the server takes; every failure has its
// own exit code and leaves no file.
#include "appserver_fixture.h"

#include "appserver/client/session_credentials.h"
#include "support/dead_port.h"
#include "support/program_run.h"
#include "support/server_process.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using appserver::SessionCredentials;

// Runs corvane-session with `input` on its standard input.
ProgramRun runTool(const std::vector<std::string>& args, const std::string& input)
{
    // CORVANE_SESSION_EXE names the built tool. The returned run carries the exit code and both
    // output streams, which the tests search for messages and secrets.
    return runProgram(CORVANE_SESSION_EXE, args, input);
}

// Each test gets its own seeded SQLite database and its own server process, so a session file or
// refused login in one test cannot affect another.
class SessionToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sandbox = std::make_unique<ErpDbSandbox>(erpdb::Backend::SQLite);
        // GTEST_SKIP in SetUp skips the test body too, so no test runs without a database.
        if (!m_sandbox->available())
            GTEST_SKIP() << m_sandbox->reason();
        // A fresh name per test keeps each seeded database apart from those of earlier tests.
        m_dbName = m_sandbox->newName();
        m_database = m_sandbox->createSeeded(m_dbName);
        m_files = std::make_unique<ServerFiles>(m_sandbox->config(), m_dbName);
        // The server's standard error is kept in server.err, so the good-password test can check
        // that the token is never written there.
        m_server = std::make_unique<ServerProcess>(CORVANE_APPSERVER_EXE, m_files->settingsFile(),
                                                   m_files->dir().path() / "server.err");
    }

    // HOST:PORT form with the port the server process took. The failure cases show that --server
    // is refused without a port.
    std::string server() const { return "127.0.0.1:" + std::to_string(m_server->port()); }

    // Declared first, so it is in place before, and outlives, every member below it while a test
    // runs.
    const ScopedEnv m_noToken{SessionCredentials::TokenVariable, nullptr};
    TempDir m_dir;
    std::unique_ptr<ErpDbSandbox> m_sandbox;
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::unique_ptr<ServerFiles> m_files;
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(SessionToolTest, GoodPasswordWritesAPrivateTokenTheServerTakes)
{
    // The test does not make the run/corvane folders, so login succeeds here only if the tool
    // creates them.
    const auto file = m_dir.path() / "run" / "corvane" / "session";
    // The password arrives only on standard input, ending in a newline. Passing it with --password
    // is a usage error (exit 2) in the failure cases.
    const ProgramRun run = runTool({"login", "--server", server(), "--user", "796", "--session-file", file.string()},
                                "796\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits, and 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Tokens are looked up by host and port, so a file can hold one section per server.
    const auto token = SessionCredentials::token("127.0.0.1", m_server->port(), file);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(SessionCredentials::token("10.0.0.5", 211, file), std::nullopt) << "the section is this server's alone";
    // Neither the token nor the typed password line may appear in anything the tool prints.
    for (const std::string& secret : {*token, std::string("796\n")}) {
        EXPECT_THAT(run.out + run.err, Not(HasSubstr(secret)));
    }
    EXPECT_THAT(TempDir::read(m_files->dir().path() / "server.err"), Not(HasSubstr(*token)));

    // The plug-in's connection opens with what the file holds.
    appserver::ConnectionOptions options;
    options.credentialsFile = file;
    appserver::ServerConnection connection(options);
    // Opening succeeds only if the server takes the token from the file, and the user id shows it
    // was issued for user 796.
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(m_server->port());
    ASSERT_NO_THROW(connection.open());
    EXPECT_EQ(connection.userId(), "796");
}

TEST_F(SessionToolTest, FailuresHaveTheirOwnExitCodeAndWriteNothing)
{
    // A loopback port with nothing listening, which gives the unreachable case exit code 3.
    const DeadPort dead;
    const std::string unreachable = "127.0.0.1:" + std::to_string(dead.port());
    const auto file = m_dir.path() / "session";
    // A plain file used as a folder, so writing blocker/session fails with exit 4, and the message
    // names the file.
    const auto blocker = m_dir.write("not-a-folder", "x");
    struct {
        const char* desc;
        std::vector<std::string> args;
        std::string password;
        int exitCode;
        const char* message;
        std::filesystem::path file;
    } cases[] = {
        {"wrong password", {"login", "--server", server(), "--user", "796"}, "nope\n", 1, "login refused", file},
        {"unknown user", {"login", "--server", server(), "--user", "nobody"}, "796\n", 1, "login refused", file},
        {"server unreachable", {"login", "--server", unreachable, "--user", "796"}, "796\n", 3, "server unreachable", file},
        {"session file cannot be written", {"login", "--server", server(), "--user", "796"}, "796\n", 4,
         "not-a-folder", blocker / "session"},
        {"no command", {}, "", 2, "no command", file},
        {"unknown command", {"logon", "--server", server()}, "", 2, "unknown command", file},
        {"no server", {"login", "--user", "796"}, "796\n", 2, "--server is missing", file},
        {"port out of range", {"login", "--server", "127.0.0.1:70000", "--user", "796"}, "", 2, "HOST:PORT", file},
        {"no port", {"login", "--server", "127.0.0.1", "--user", "796"}, "", 2, "HOST:PORT", file},
        {"password on the command line", {"login", "--server", server(), "--user", "796", "--password", "796"}, "", 2,
         "on the command line", file},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Every case but "no command" gets a session file path, so that case really runs with no
        // arguments at all.
        if (!args.empty())
            args.insert(args.end(), {"--session-file", c.file.string()});
        const ProgramRun run = runTool(args, c.password);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.desc << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.desc;
        // On failure everything goes to standard error, and standard output stays empty.
        EXPECT_TRUE(run.out.empty()) << c.desc << ": " << run.out;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.desc << " left a session file";
    }
}

} // namespace
} // namespace corvane::test
