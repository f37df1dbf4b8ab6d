/*
 * Sets up and drives corvane-appserver processes against a fresh seeded database on the
 * parameter's backend. SetUp creates the sandbox and database, or skips the test when the backend
 * is unavailable. useServerFiles must come next: installModule, startServer and serverLog all work
 * in the folder it makes, and it points CORVANE_REGISTRY and CORVANE_TEST_RUN_RECORD there.
 * storeJob writes a job row straight into the database; tests then poll requestState through
 * waitFor while the started servers run the job. serverAt logs in and keeps a single connection in
 * m_connection, replacing any earlier one.
 */
#include "runner_fixture.h"

#include "erpdb/server_records.h"

#include <corvane/variant_codec.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace corvane::test {

namespace fs = std::filesystem;

void RunnerServerTest::SetUp()
{
    m_sandbox = std::make_unique<ErpDbSandbox>(GetParam());
    if (!m_sandbox->available())
        GTEST_SKIP() << m_sandbox->reason();
    m_dbName = m_sandbox->newName();
    m_database = m_sandbox->createSeeded(m_dbName);
}

void RunnerServerTest::useServerFiles(const std::string& settings)
{
    m_files = std::make_unique<ServerFiles>(m_sandbox->config(), m_dbName, settings);
    m_registry = std::make_unique<ScopedEnv>("CORVANE_REGISTRY", m_files->registryFile().string());
    m_runRecord = std::make_unique<ScopedEnv>("CORVANE_TEST_RUN_RECORD", (m_files->dir().path() / "last.json").string());
}

void RunnerServerTest::installModule(const char* library)
{
    const fs::path folder = m_files->dir().path() / "S_PKG";
    fs::create_directories(folder);
    // A new file, not the old one rewritten: a run going on keeps the library it loaded.
    fs::copy_file(library, folder / "BANKLISTS.so.new", fs::copy_options::overwrite_existing);
    // rename replaces the name in one step, so a server looking the library up never finds a
    // half-copied file.
    fs::rename(folder / "BANKLISTS.so.new", folder / "BANKLISTS.so");
}

ServerProcess* RunnerServerTest::startServer()
{
    m_servers.push_back(std::make_unique<ServerProcess>(CORVANE_APPSERVER_EXE, m_files->settingsFile(),
                                                        m_files->dir().path() / "server.err"));
    return m_servers.back().get();
}

Variant RunnerServerTest::serverAt(int port)
{
    appserver::ConnectionOptions options;
    options.token = appserver::ServerConnection::login("127.0.0.1", port, "796", "796").token;
    m_connection = std::make_unique<appserver::ServerConnection>(options);
    m_connection->setServerName(appserver::ReportCounterClassName);
    m_connection->setPort(port);
    m_connection->open();
    return m_connection->appServer();
}

std::string RunnerServerTest::storeJob(const std::string& number, const std::string& status,
                                       const std::string& notifyXml)
{
    erpdb::JobRequest request;
    request.requestNo = number;
    request.companyId = "DEMO";
    request.userId = "796";
    request.programCode = "BANKLIST";
    request.programType = "R";
    request.serverClass = "BANKLISTS.Class1";
    request.notifyXml = notifyXml;
    request.conditions = variantToJson(jobConditions(m_dbName, "796", 0));
    request.status = status;
    request.createdAt = request.updatedAt = request.nextRunAt = "2024-05-15 12:00:00";
    // Derived from the number, so "J7" gives the report key "J70001".
    request.reportKey = number + "0001";
    erpdb::insertJobRequest(m_database->connection(), request);
    return number;
}

std::string RunnerServerTest::requestState(const std::string& number)
{
    return m_database->connection().query("SELECT status FROM job_requests WHERE request_no = $1", {number}).text(0, 0);
}

bool RunnerServerTest::waitFor(const std::function<bool()>& done)
{
    // 600 tries at 100 ms make up the minute. One last check after the loop counts a condition met
    // during the final sleep.
    for (int i = 0; i < 600; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

std::string RunnerServerTest::serverLog() const
{
    return TempDir::read(m_files->dir().path() / "server.err");
}

} // namespace corvane::test
