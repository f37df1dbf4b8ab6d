// corvane-appserver as separate processes: two servers on one PostgreSQL database with
// many clients, and a server killed in the middle of requests.
#include "appserver_fixture.h"
#include "support/server_process.h"

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace corvane::test {
namespace {

// Each test gets a fresh seeded database on the parameter's backend and server files set to eight
// threads. Tests call startServer for each process they need and read job_requests directly to see
// what was stored.
class ServerProcessTest : public ::testing::TestWithParam<erpdb::Backend> {
protected:
    void SetUp() override
    {
        m_sandbox = std::make_unique<ErpDbSandbox>(GetParam());
        if (!m_sandbox->available())
            GTEST_SKIP() << m_sandbox->reason();
        m_dbName = m_sandbox->newName();
        m_database = m_sandbox->createSeeded(m_dbName);
        m_files = std::make_unique<ServerFiles>(m_sandbox->config(), m_dbName, "Threads = 8");
    }

    std::unique_ptr<ServerProcess> startServer()
    {
        return std::make_unique<ServerProcess>(CORVANE_APPSERVER_EXE, m_files->settingsFile(), m_files->dir().path() / "server.err");
    }

    std::unique_ptr<appserver::ServerConnection> connect(int port, const std::string& token)
    {
        appserver::ConnectionOptions options;
        options.token = token;
        options.callTimeout = std::chrono::seconds(20);
        auto connection = std::make_unique<appserver::ServerConnection>(options);
        connection->setServerName(appserver::ReportCounterClassName);
        connection->setPort(port);
        connection->open();
        return connection;
    }

    // A multiset keeps duplicates, so a number stored twice shows up as a difference instead of
    // vanishing.
    std::multiset<std::string> storedNumbers()
    {
        std::multiset<std::string> numbers;
        for (const auto& row : m_database->connection().query("SELECT request_no FROM job_requests").rows)
            numbers.insert(*row[0]);
        return numbers;
    }

    std::unique_ptr<ErpDbSandbox> m_sandbox;
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::unique_ptr<ServerFiles> m_files;
};

// Fifty clients, half on each server, make four requests each. The 200 numbers they get back must
// all differ, and the table must hold exactly those 200 and nothing more.
TEST_P(ServerProcessTest, TwoServersAndFiftyClientsNeverRepeatANumber)
{
    if (GetParam() != erpdb::Backend::PostgreSQL)
        GTEST_SKIP() << "several servers share a PostgreSQL database";
    const auto first = startServer();
    const auto second = startServer();
    // A session from one server is good on every server of the database.
    const std::string token = appserver::ServerConnection::login("127.0.0.1", first->port(), "796", "796").token;

    constexpr int Clients = 50;
    constexpr int RequestsEach = 4;
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.emplace_back([&, i] {
            try {
                // Odd-numbered clients go to the second server and even ones to the first, 25
                // each, all using the token issued by the first.
                const auto connection = connect(i % 2 ? second->port() : first->port(), token);
                for (int k = 0; k < RequestsEach; ++k) {
                    const std::string number =
                        invokeMember(connection->appServer(), "Request", {jobConditions(m_dbName, "796", k % 3)}).toText();
                    const std::lock_guard lock(mutex);
                    acknowledged.push_back(number);
                }
            } catch (const std::exception& error) {
                const std::lock_guard lock(mutex);
                failures.push_back(error.what());
            }
        });
    }
    for (auto& client : clients)
        client.join();
    EXPECT_THAT(failures, ::testing::IsEmpty());
    ASSERT_EQ(acknowledged.size(), std::size_t{Clients * RequestsEach});
    const std::set<std::string> unique(acknowledged.begin(), acknowledged.end());
    EXPECT_EQ(unique.size(), acknowledged.size()) << "a number was handed out twice";
    const std::multiset<std::string> stored = storedNumbers();
    EXPECT_EQ(stored, std::multiset<std::string>(acknowledged.begin(), acknowledged.end()))
        << "every acknowledged number is stored exactly once, and nothing else";
}

// Eight clients request without pause until 60 numbers are acknowledged, then the server is killed
// with SIGKILL in the middle of that traffic. Every acknowledged number must be stored exactly
// once, and a new server must continue past them.
TEST_P(ServerProcessTest, AKilledServerLosesNothingItAcknowledged)
{
    auto server = startServer();
    const std::string token = appserver::ServerConnection::login("127.0.0.1", server->port(), "796", "796").token;

    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            try {
                const auto connection = connect(server->port(), token);
                while (!stop) {
                    const std::string number =
                        invokeMember(connection->appServer(), "Request", {jobConditions(m_dbName, "796")}).toText();
                    const std::lock_guard lock(mutex);
                    acknowledged.push_back(number);
                }
            } catch (const std::exception&) {
                // the server is gone: what was acknowledged so far is checked below
            }
        });
    }
    // Waits at most 3000 × 10 ms, that is 30 seconds, for 60 acknowledgements. The ASSERT_GE after
    // the kill reports it if they never came.
    for (int waited = 0; waited < 3000; ++waited) {
        {
            const std::lock_guard lock(mutex);
            if (acknowledged.size() >= 60)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    server->kill(SIGKILL);
    // stopped gives the wait status, which must show the process died of SIGKILL rather than
    // exiting.
    const int status = server->stopped();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Set only after the kill, so clients are still mid-request when the server dies. Their calls
    // then throw and their loops end through the catch.
    stop = true;
    for (auto& client : clients)
        client.join();

    ASSERT_GE(acknowledged.size(), 60u);
    const std::multiset<std::string> stored = storedNumbers();
    // A stored number that no client saw acknowledged is allowed, since only acknowledged numbers
    // are checked here.
    for (const auto& number : acknowledged)
        EXPECT_EQ(stored.count(number), 1u) << number << " was acknowledged but is not stored once";

    // A new server goes on where the killed one stopped, and stops gracefully on SIGTERM.
    server = startServer();
    auto connection = connect(server->port(), token);
    const std::string next = invokeMember(connection->appServer(), "Request", {jobConditions(m_dbName, "796")}).toText();
    EXPECT_EQ(stored.count(next), 0u);
    // Numbers are compared as strings: the new one must sort after the last, largest entry of the
    // ordered multiset.
    EXPECT_GT(next, *stored.rbegin());
    connection.reset(); // a connected client would hold the graceful stop for a few seconds
    server->kill(SIGTERM);
    const int stoppedStatus = server->stopped();
    // SIGTERM must end the new server with exit code 0, unlike the one that was killed.
    EXPECT_TRUE(WIFEXITED(stoppedStatus) && WEXITSTATUS(stoppedStatus) == 0);

    // The log names requests by number and never holds what the conditions said.
    const std::string log = TempDir::read(m_files->dir().path() / "server.err");
    // The log must record the request by its number, while none of the listed texts may appear in
    // it, among them the job's server class and the session token.
    EXPECT_THAT(log, ::testing::HasSubstr("Request user=796 request=" + next + " stored"));
    EXPECT_THAT(log, ::testing::HasSubstr("stopping on"));
    for (const char* secret : {"B999", "Notify", "BANKLISTS.Class1", token.c_str()})
        EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr(secret))) << secret;
}

// Every test runs on both SQLite and PostgreSQL. The two-server test skips itself on SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, ServerProcessTest, ::testing::Values(erpdb::Backend::SQLite, erpdb::Backend::PostgreSQL),
                         backendLabel);

} // namespace
} // namespace corvane::test
