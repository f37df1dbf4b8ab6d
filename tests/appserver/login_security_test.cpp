// Logins and sessions as an attacker meets them over loopback: unknown users cost the
// same hash, guessing is slowed down and locked, hashing holds no database connection,
// and a session ends with logout, a new password or a deactivated user.
#include "appserver_fixture.h"

#include "appserver/sessions.h"
#include "erpdb/company_data.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using appserver::ConnectionError;
using appserver::ServerConnection;

/// A seeded database and a gRPC server on loopback whose context the test can look into.
class LoginSecurityTest : public ::testing::TestWithParam<erpdb::Backend> {
protected:
    void SetUp() override
    {
        // When the backend cannot be used here, SetUp skips the test and reports the sandbox's
        // reason.
        m_sandbox = std::make_unique<ErpDbSandbox>(GetParam());
        if (!m_sandbox->available())
            GTEST_SKIP() << m_sandbox->reason();
        m_dbName = m_sandbox->newName();
        m_database = m_sandbox->createSeeded(m_dbName);
    }

    // Each call replaces the settings files, the context and the host, so a later call starts from
    // new settings and new counters. RepeatedFailuresAreSlowedDownThenLocked calls it once for
    // each of its cases.
    void startServer(const std::string& settings = "")
    {
        m_files = std::make_unique<ServerFiles>(m_sandbox->config(), m_dbName, settings);
        m_context = appserver::ServerContext::create(appserver::ServerSettings::load(m_files->settingsFile()),
                                                     appserver::ServerLog::toFile(logFile()));
        m_host = std::make_unique<appserver::ServerHost>(m_context, "127.0.0.1:0");
    }

    /// "" when the login is accepted, else what the caller is told.
    std::string loginError(const std::string& user, const std::string& password)
    {
        // Returns "" on success and the message text on a ConnectionError; any other exception
        // propagates.
        try {
            ServerConnection::login("127.0.0.1", m_host->port(), user, password);
            return "";
        } catch (const ConnectionError& error) {
            return error.what();
        }
    }

    std::string token(const std::string& user, const std::string& password)
    {
        // Unlike loginError, a refused login here propagates its ConnectionError to the test.
        return ServerConnection::login("127.0.0.1", m_host->port(), user, password).token;
    }

    /// Whether the server takes the token.
    bool accepted(const std::string& token)
    {
        // Opening a connection with only the token set shows whether the server still holds a
        // session for that token.
        appserver::ConnectionOptions options;
        options.token = token;
        ServerConnection connection(options);
        connection.setPort(m_host->port());
        try {
            connection.open();
            return true;
        } catch (const ConnectionError&) {
            return false;
        }
    }

    std::int64_t sessionsOf(const std::string& user)
    {
        // The count comes back as text, hence the stoll.
        return std::stoll(db().query("SELECT count(*) FROM app_sessions WHERE user_id = $1", {user}).text(0, 0));
    }

    int port() const { return m_host->port(); }

    std::filesystem::path logFile() const { return m_files->dir().path() / "appserver.log"; }
    std::string log() const
    {
        std::ifstream in(logFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    erpdb::Connection& db() { return m_database->connection(); }
    appserver::ServerContext& context() { return *m_context; }

private:
    std::unique_ptr<ErpDbSandbox> m_sandbox;
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::unique_ptr<ServerFiles> m_files;
    // Shared, because the host built from it and the test's context() both use the same context.
    std::shared_ptr<appserver::ServerContext> m_context;
    std::unique_ptr<appserver::ServerHost> m_host;
};

TEST_P(LoginSecurityTest, EveryRefusalLooksTheSameAndUnknownUsersAreHashedAgainstAStandIn)
{
    startServer();
    struct Case {
        const char* desc;
        std::string user;
        std::string password;
        long standInHashes; // how many the login adds
    };
    // Only the wrong password of a known user adds no count to standInHashes. An inactive user and
    // an unknown user each add one, yet all four cases give the same message.
    const Case cases[] = {
        {"wrong password of a known user", "796", "guess", 0},
        {"unknown user", "nobody", "guess", 1},
        {"inactive user", "999", "999", 1},
        {"unknown user with the demo password", "7960", "796", 1},
    };
    for (const Case& c : cases) {
        // Reads standInHashes before and after each login, so the difference is what that one
        // login added.
        const long before = context().passwordVerifier().standInHashes();
        EXPECT_EQ(loginError(c.user, c.password), "wrong user or password") << c.desc;
        EXPECT_EQ(context().passwordVerifier().standInHashes() - before, c.standInHashes) << c.desc;
    }
    // The right password still works after the four failed logins above.
    EXPECT_EQ(loginError("796", "796"), "");
}

TEST_P(LoginSecurityTest, HashesWithoutHoldingADatabaseConnection)
{
    startServer();
    std::vector<std::size_t> leasedWhileHashing;
    std::mutex mutex;
    // The hook runs just before each hash and records how many pool connections are leased at that
    // moment. The mutex guards the vector in case the hook runs on server threads.
    context().passwordVerifier().setBeforeHash([&] {
        const std::lock_guard lock(mutex);
        leasedWhileHashing.push_back(context().pool().leased());
    });
    EXPECT_EQ(loginError("796", "796"), "");
    EXPECT_NE(loginError("796", "wrong"), "");
    EXPECT_NE(loginError("nobody", "wrong"), "");
    // Three logins (right password, wrong password, unknown user) hash three times, and none of
    // them holds a connection while hashing.
    EXPECT_EQ(leasedWhileHashing, (std::vector<std::size_t>{0, 0, 0}));
}

TEST_P(LoginSecurityTest, RepeatedFailuresAreSlowedDownThenLocked)
{
    struct Case {
        const char* desc;
        std::string settings;
        std::vector<std::pair<std::string, std::string>> failures; // user, wrong password
        std::string user;                                          // then logs in with the right password
        std::string refusal;                                       // what that login is told
        std::string logged;
    };
    // Case one: two failures for user 796 give a delay of 60 seconds. Case two: three failures
    // lock 796 for 5 minutes, reported as 300 seconds. Case three: one address fails four times
    // across four different user names, so 796 is refused without a failure of its own.
    const Case cases[] = {
        {"a user's failures delay the next attempt", "LoginDelayAfter = 2\nLoginDelaySeconds = 60\nLoginLockAfter = 10",
         {{"796", "a"}, {"796", "b"}}, "796", "too many failed logins; try again in 60 seconds",
         "Login of user 796 delayed after 2 failed logins"},
        {"a user's failures lock it", "LoginDelayAfter = 3\nLoginLockAfter = 3\nLoginLockMinutes = 5",
         {{"796", "a"}, {"796", "b"}, {"796", "c"}}, "796", "too many failed logins; try again in 300 seconds",
         "Login of user 796 locked for 300 s after 3 failed logins"},
        {"one address guessing many users is locked out",
         "PeerLoginDelayAfter = 4\nPeerLoginLockAfter = 4\nLoginLockMinutes = 5",
         {{"nobody1", "a"}, {"102", "b"}, {"nobody2", "c"}, {"205", "d"}}, "796",
         "too many failed logins; try again in 300 seconds",
         "Login of peer ipv4:127.0.0.1 locked for 300 s after 4 failed logins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        startServer(c.settings);
        for (const auto& [user, password] : c.failures)
            EXPECT_EQ(loginError(user, password), "wrong user or password");
        // In the seeded data each user's password equals the user name, so this is the right
        // password and only the limit refuses it.
        EXPECT_EQ(loginError(c.user, c.user), c.refusal);
        EXPECT_THAT(log(), HasSubstr(c.logged));
        // "refused unchecked" shows that the password was never checked once the limit applied.
        EXPECT_THAT(log(), HasSubstr("Login user=" + c.user + " refused unchecked: too many failed logins"));
    }
}

TEST_P(LoginSecurityTest, ALockedUserDoesNotLockOthers)
{
    startServer("LoginDelayAfter = 3\nLoginLockAfter = 3");
    // The results are ignored; only the three failures matter here.
    for (const char* password : {"a", "b", "c"})
        loginError("796", password);
    EXPECT_THAT(loginError("796", "796"), HasSubstr("too many failed logins"));
    // The lock is kept per user, so user 205 still logs in.
    EXPECT_EQ(loginError("205", "205"), "");
}

TEST_P(LoginSecurityTest, AFloodOfParallelBadLoginsIsCheckedNoFurtherThanTheLock)
{
    // The per-address limits are set high enough that only the per-user lock of 10 applies here.
    startServer("LoginDelayAfter = 10\nLoginLockAfter = 10\nPeerLoginDelayAfter = 1000\nPeerLoginLockAfter = 1000");
    // Atomic, because the hook can run on several server threads at once.
    std::atomic<int> hashes = 0;
    context().passwordVerifier().setBeforeHash([&] { ++hashes; });
    std::vector<std::thread> attackers;
    // 48 threads try wrong passwords for 796 at the same time. At most 10 hashes may happen, so
    // concurrent attempts must not all pass the check before any failure is counted.
    for (int i = 0; i < 48; ++i)
        attackers.emplace_back([&, i] { loginError("796", "guess" + std::to_string(i)); });
    for (auto& attacker : attackers)
        attacker.join();
    EXPECT_LE(hashes.load(), 10);
    EXPECT_THAT(loginError("796", "796"), HasSubstr("too many failed logins"));
}

TEST_P(LoginSecurityTest, APasswordSetByAnAdministratorOpensNoSessionUntilChanged)
{
    startServer();
    erpdb::setUserPassword(db(), "102", "given", 1000, erpdb::PasswordSetBy::Administrator);
    EXPECT_EQ(loginError("102", "wrong"), "wrong user or password") << "a wrong password learns nothing more";
    EXPECT_EQ(loginError("102", "given"), "the password was set by an administrator and must be changed first");
    EXPECT_EQ(sessionsOf("102"), 0);
    erpdb::setUserPassword(db(), "102", "chosen", 1000, erpdb::PasswordSetBy::User);
    EXPECT_EQ(loginError("102", "chosen"), "");
}

TEST_P(LoginSecurityTest, SessionsEndWithANewPasswordOrADeactivatedUser)
{
    startServer();
    struct Case {
        const char* desc;
        std::function<void(erpdb::Connection&)> change;
    };
    const Case cases[] = {
        {"a new password",
         [](erpdb::Connection& c) {
             erpdb::setUserPassword(c, "796", "a new one", 1000, erpdb::PasswordSetBy::User);
         }},
        {"a password reset by an administrator",
         [](erpdb::Connection& c) {
             erpdb::setUserPassword(c, "796", "796", 1000, erpdb::PasswordSetBy::Administrator);
         }},
        {"a deactivated user, even once active again",
         [](erpdb::Connection& c) {
             ASSERT_TRUE(erpdb::setUserActive(c, "796", false));
             ASSERT_TRUE(erpdb::setUserActive(c, "796", true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        // Each case resets 796's password to "796", set by the user, so that a new token can be
        // had after the previous case changed it.
        erpdb::setUserPassword(db(), "796", "796", 1000, erpdb::PasswordSetBy::User);
        const std::string mine = token("796", "796");
        const std::string other = token("205", "205");
        ASSERT_TRUE(accepted(mine));
        c.change(db());
        EXPECT_FALSE(accepted(mine));
        // The change removes every session row of 796, not only the token checked above.
        EXPECT_EQ(sessionsOf("796"), 0);
        EXPECT_TRUE(accepted(other)) << "another user's session stays";
    }
}

TEST_P(LoginSecurityTest, LogoutEndsOnlyItsOwnSession)
{
    startServer();
    const std::string first = token("796", "796");
    const std::string second = token("796", "796");
    ServerConnection::logout("127.0.0.1", port(), first);
    EXPECT_FALSE(accepted(first));
    EXPECT_TRUE(accepted(second));
    EXPECT_EQ(sessionsOf("796"), 1);

    const std::pair<const char*, std::string> refused[] = {
        {"a token already logged out", first},
        {"a forged token", std::string(64, 'a')},
        {"no token at all", ""},
    };
    for (const auto& [desc, token] : refused)
        EXPECT_THROW(ServerConnection::logout("127.0.0.1", port(), token), ConnectionError) << desc;
    EXPECT_TRUE(accepted(second));
}

TEST_P(LoginSecurityTest, AFurtherLoginBeyondTheCapEndsTheOldestSession)
{
    startServer("MaxSessionsPerUser = 2");
    std::vector<std::string> tokens;
    for (int i = 0; i < 5; ++i) {
        tokens.push_back(token("796", "796"));
        EXPECT_TRUE(accepted(tokens.back())) << "the newest login always works";
        EXPECT_LE(sessionsOf("796"), 2);
    }
    // Of the five tokens, exactly two are still accepted, which is the cap.
    EXPECT_EQ(std::count_if(tokens.begin(), tokens.end(), [&](const std::string& t) { return accepted(t); }), 2);
    EXPECT_EQ(sessionsOf("205"), 0);
    // A login by user 205 leaves 796's two sessions in place; the cap counts each user on their
    // own.
    token("205", "205");
    EXPECT_EQ(sessionsOf("796"), 2) << "another user's login ends none of them";
}

// Runs every test on both backends; on PostgreSQL, SetUp skips the test when the sandbox is
// unavailable.
INSTANTIATE_TEST_SUITE_P(Backends, LoginSecurityTest,
                         ::testing::Values(erpdb::Backend::SQLite, erpdb::Backend::PostgreSQL), backendLabel);

} // namespace
} // namespace corvane::test
