#pragma once

// A seeded company database on the test's backend and corvane-appserver processes on it
// whose job runner runs a test module put in their package folder.

#include "appserver_fixture.h"
#include "support/server_process.h"

#include "erpdb/database.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

class RunnerServerTest : public ::testing::TestWithParam<erpdb::Backend> {
protected:
    void SetUp() override;

    /// The server files with `settings` appended to CorvaneS.ini; the registry and the
    /// recording module's record file point at them.
    void useServerFiles(const std::string& settings);
    /// Puts a module where the program BANKLIST's server module is looked for.
    void installModule(const char* library);
    /// A server process that stops (after the connection is closed) when the test ends.
    ServerProcess* startServer();
    /// The server object of a connection to the port, logged in as user 796.
    Variant serverAt(int port);
    /// A job of user 796 due long ago, stored directly with its status and recipients.
    std::string storeJob(const std::string& number, const std::string& status, const std::string& notifyXml = "");
    std::string requestState(const std::string& number);
    /// Waits (at most a minute) until `done` holds.
    static bool waitFor(const std::function<bool()>& done);
    std::string serverLog() const;

    std::unique_ptr<ErpDbSandbox> m_sandbox;
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::unique_ptr<ServerFiles> m_files;
    std::unique_ptr<ScopedEnv> m_registry;
    std::unique_ptr<ScopedEnv> m_runRecord;
    std::vector<std::unique_ptr<ServerProcess>> m_servers;
    std::unique_ptr<appserver::ServerConnection> m_connection;
};

} // namespace corvane::test
