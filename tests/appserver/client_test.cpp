// The client end: the session file, opening and closing, and what a caller sees when
// it cannot get in.
#include "appserver_fixture.h"

#include "appserver/client/session_credentials.h"
#include "appserver/sessions.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <sys/stat.h>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using appserver::ConnectionError;
using appserver::CredentialsError;
using appserver::SessionCredentials;

// Two different 64-character tokens, so every check below can tell which section of the file, or
// the environment, a returned token came from.
const std::string TokenA(64, 'a');
const std::string TokenB(64, 'b');

// Returns only the permission bits, masked with 0777, so 0600 compares equal whatever the
// file-type bits are; if stat fails, a test failure is recorded and the zeroed struct makes the
// result 0.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(SessionCredentialsTest, WritesAPrivateFileAndReadsTheTokenForAServer)
{
    TempDir dir;
    const ScopedEnv noToken(SessionCredentials::TokenVariable, nullptr);
    const auto file = dir.path() / "corvane" / "session";
    SessionCredentials::write(file, "796", TokenA);
    // Naming host:port adds a second section instead of overwriting the first one.
    SessionCredentials::write(file, "796", TokenB, "10.0.0.5:211");
    // Neither the file nor its "corvane" folder existed, so write created both: the file readable
    // and writable by its owner only, the folder owner-only.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    EXPECT_EQ(SessionCredentials::token("10.0.0.5", 211, file), TokenB);
    EXPECT_EQ(SessionCredentials::token("10.0.0.6", 211, file), TokenA) << "the section for any server";
    SessionCredentials::write(file, "796", TokenB); // replaces, keeps the other section
    EXPECT_EQ(SessionCredentials::token("10.0.0.6", 211, file), TokenB);
    EXPECT_EQ(SessionCredentials::token("10.0.0.5", 211, file), TokenB);
    // A file that does not exist means no session, given as nullopt rather than an exception.
    EXPECT_EQ(SessionCredentials::token("h", 1, dir.path() / "missing"), std::nullopt);

    {
        const ScopedEnv fromEnvironment(SessionCredentials::TokenVariable, TokenA);
        // The variable overrides the file even for a server that has its own section there.
        EXPECT_EQ(SessionCredentials::token("10.0.0.5", 211, file), TokenA);
    }
    {
        // A malformed value in the variable is an error, not skipped in favour of the file.
        const ScopedEnv broken(SessionCredentials::TokenVariable, "secret");
        EXPECT_THROW(SessionCredentials::token("h", 1, file), CredentialsError);
    }

    ::chmod(file.c_str(), 0644);
    // Written as try with ADD_FAILURE instead of EXPECT_THROW so that the message can be checked
    // to name the required mode 0600.
    try {
        SessionCredentials::token("h", 1, file);
        ADD_FAILURE() << "a file others can read is used";
    } catch (const CredentialsError& error) {
        EXPECT_THAT(error.what(), HasSubstr("0600"));
    }
    // This file has the right mode but holds a token of the wrong form, so token() checks the
    // content as well as the permissions.
    const auto garbage = dir.write("bad", "[Session]\nToken = 1234\n");
    ::chmod(garbage.c_str(), 0600);
    EXPECT_THROW(SessionCredentials::token("h", 1, garbage), CredentialsError);
}

class ClientTest : public AppServerTest {};

TEST_P(ClientTest, OpensWithTheTokenOfTheSessionFile)
{
    TempDir dir;
    const auto file = dir.path() / "session";
    // With no token variable and the file not yet written, open() has no session to use and must
    // fail with "not logged in".
    const ScopedEnv noToken(SessionCredentials::TokenVariable, nullptr);
    const ScopedEnv sessionFile(SessionCredentials::FileVariable, file.string());

    appserver::ServerConnection connection;
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(port());
    try {
        connection.open();
        ADD_FAILURE() << "opened without a session";
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("not logged in"));
    }
    // A failed open leaves the connection closed and its application-server object empty.
    EXPECT_FALSE(connection.isOpen());
    EXPECT_TRUE(connection.appServer().isEmpty());

    try {
        appserver::ServerConnection::login("127.0.0.1", port(), "796", "wrong");
        ADD_FAILURE() << "a wrong password logs in";
    } catch (const ConnectionError& error) {
        EXPECT_STREQ(error.what(), "wrong user or password");
    }

    // What the shell does at login.
    const auto login = appserver::ServerConnection::login("127.0.0.1", port(), "796", "796");
    SessionCredentials::write(file, "796", login.token);
    connection.open();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.userId(), "796");
    // An empty ErrorDescript shows that the opened server object has no error to report.
    EXPECT_EQ(invokeMember(connection.appServer(), "ErrorDescript"), Variant(""));
    connection.close();
    EXPECT_FALSE(connection.isOpen());

    // The database keeps the token's hash only.
    EXPECT_TRUE(db().query("SELECT 1 FROM app_sessions WHERE token_hash = $1", {login.token}).empty());
    // The row is found by tokenHash(token) and not by the raw token, so the table stores only the
    // hash.
    EXPECT_FALSE(db().query("SELECT 1 FROM app_sessions WHERE token_hash = $1", {appserver::tokenHash(login.token)}).empty());
}

TEST_P(ClientTest, ReportsAServerThatCannotBeReached)
{
    appserver::ConnectionOptions options;
    options.token = TokenA;
    // The short connect timeout, together with port 1, keeps the failure quick.
    options.connectTimeout = std::chrono::milliseconds(300);
    appserver::ServerConnection connection(options);
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(1); // nothing listens there
    try {
        connection.open();
        ADD_FAILURE() << "opened a connection to nothing";
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot reach the application server at 127.0.0.1:1"));
    }
    // Once open() has failed, other calls on the connection throw as well.
    EXPECT_THROW(connection.readDataSet(appserver::SchemeProvider), ConnectionError);
}

TEST(TlsTest, ServesOverTlsWhenACertificateIsConfigured)
{
    // The certificate is made at run time, so the test is skipped when no openssl program is on
    // the PATH.
    if (std::system("command -v openssl > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openssl program to make a certificate";
    ErpDbSandbox sandbox(erpdb::Backend::SQLite);
    const std::string name = sandbox.newName();
    const auto database = sandbox.createSeeded(name);
    TempDir dir;
    const std::string cert = (dir.path() / "server.pem").string(), key = (dir.path() / "server.key").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=appserver.test"
                             " -addext subjectAltName=DNS:appserver.test -keyout " + key + " -out " + cert
                             + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The certificate and key settings are passed to ServerFiles as extra lines of the settings
    // file.
    const ServerFiles files(sandbox.config(), name, "CertificateFile = " + cert + "\nPrivateKeyFile = " + key);
    // Port 0 lets the system pick a free port, which host.port() then reports.
    appserver::ServerHost host(appserver::ServerContext::create(appserver::ServerSettings::load(files.settingsFile()), {}),
                               "127.0.0.1:0");

    appserver::ConnectionOptions tls;
    tls.tlsRootCertificates = cert;
    tls.tlsServerName = "appserver.test";
    // The login itself goes over TLS, with the same options as the connection.
    tls.token = appserver::ServerConnection::login("127.0.0.1", host.port(), "796", "796", tls).token;
    appserver::ServerConnection connection(tls);
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(host.port());
    connection.open();
    EXPECT_TRUE(invokeMember(connection.appServer(), "Request", {jobConditions(name, "796")}).isText());

    appserver::ConnectionOptions plain;
    plain.token = tls.token;
    // The same valid token, but without the TLS options; the 500 ms timeout keeps the expected
    // failure short.
    plain.connectTimeout = std::chrono::milliseconds(500);
    appserver::ServerConnection insecure(plain);
    insecure.setServerName(appserver::ReportCounterClassName);
    insecure.setPort(host.port());
    EXPECT_THROW(insecure.open(), ConnectionError) << "a client without TLS gets nothing";
}

// ClientTest runs only with the SQLite backend over gRPC; serverParamLabel names the instance.
INSTANTIATE_TEST_SUITE_P(Servers, ClientTest,
                         ::testing::Values(std::make_tuple(erpdb::Backend::SQLite, Transport::Grpc)), serverParamLabel);

} // namespace
} // namespace corvane::test
