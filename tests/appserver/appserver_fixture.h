#pragma once

#include "erpdb_sandbox.h"

#include "appserver/client/server_connection.h"
#include "appserver/report_counter.h"
#include "appserver/server_context.h"
#include "appserver/server_host.h"
#include "support/temp_dir.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace corvane::test {

enum class Transport { InProcess, Grpc };

/// A server's files in a temporary folder: CorvaneS.ini on a sandbox database and a
/// registry file whose ServerPath is that folder and whose [Classes] names the built
/// ReportCounterS.so.
class ServerFiles {
public:
    ServerFiles(const erpdb::ErpDbConfig& config, const std::string& dbName, const std::string& extra = "");

    std::filesystem::path settingsFile() const { return m_dir.path() / "CorvaneS.ini"; }
    std::filesystem::path registryFile() const { return m_dir.path() / "registry.ini"; }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
};

/// A seeded company database, a server on it reached in-process (by class name) or over
/// loopback gRPC, and a connection logged in as user 796.
class AppServerTest : public ::testing::TestWithParam<std::tuple<erpdb::Backend, Transport>> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool remote() const { return std::get<1>(GetParam()) == Transport::Grpc; }
    Variant server() const { return m_connection->appServer(); }
    appserver::ServerConnection& connection() { return *m_connection; }
    /// A direct connection to the server's database, for checking what was stored.
    erpdb::Connection& db() { return m_database->connection(); }
    const std::string& dbName() const { return m_dbName; }
    ErpDbSandbox& sandbox() { return *m_sandbox; }

    /// The scheme data set after LoadTable for the user and program.
    appserver::DataSet schemes(const std::string& user = "796", const std::string& program = "BANKLIST");
    /// Another remote connection, logged in as `user` (password: the user's own code, as the sandbox sets it).
    std::unique_ptr<appserver::ServerConnection> connectAs(const std::string& user);
    /// The gRPC server's port (remote runs only).
    int port() const { return m_host ? m_host->port() : 0; }

private:
    std::unique_ptr<ErpDbSandbox> m_sandbox;
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::unique_ptr<ServerFiles> m_files;
    std::unique_ptr<ScopedEnv> m_registry;
    std::unique_ptr<appserver::ServerHost> m_host;
    std::unique_ptr<appserver::ServerConnection> m_connection;
};

std::string serverParamLabel(const ::testing::TestParamInfo<std::tuple<erpdb::Backend, Transport>>& info);

#define CORVANE_APPSERVER_PARAMS                                                                                   \
    ::testing::Combine(::testing::Values(erpdb::Backend::SQLite, erpdb::Backend::PostgreSQL),                       \
                       ::testing::Values(Transport::InProcess, Transport::Grpc))

/// A job's condition array as the job layer builds it for company DEMO of database
/// `dbName`: environment 1..14 (texts widened), two captions and two values, five
/// elements for a periodic job.
Variant jobConditions(const std::string& dbName, const std::string& user, int mode = 0, bool periodic = false);

/// Runs `member` and returns the error text it answers or raises ("" when it succeeded
/// without an error text).
std::string failureOf(const Variant& server, const char* member, std::vector<Variant> args);

} // namespace corvane::test
