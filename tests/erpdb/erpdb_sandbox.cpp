/*
 * Builds the per-test backend: SQLite gets a temporary folder with a Data subfolder, while
 * PostgreSQL connects to the process-wide PgCluster or records why it cannot start. Each name from
 * newName is remembered and dropped in the destructor, so databases made under other names are not
 * cleaned up. createSeeded opens with CreateIfMissing, seeds the demo data with cheap password
 * hashes, then sets known passwords for the test users.
 */
#include "erpdb_sandbox.h"

#include "erpdb/company_data.h"
#include "erpdb/seed.h"
#include "support/pg_cluster.h"

#include <unistd.h>

namespace corvane::test {

ErpDbSandbox::ErpDbSandbox(erpdb::Backend backend)
{
    if (backend == erpdb::Backend::SQLite) {
        // The TempDir is held for the sandbox's lifetime, and its Data subfolder is the config's
        // data folder.
        m_folder = std::make_unique<TempDir>();
        m_config = erpdb::ErpDbConfig::sqlite(m_folder->path() / "Data");
        return;
    }
    PgCluster& cluster = PgCluster::instance();
    if (!cluster.start()) {
        // available() now returns false, and BothBackends::SetUp skips the test with this reason.
        m_available = false;
        m_reason = cluster.unavailableReason();
        return;
    }
    m_config.backend = erpdb::Backend::PostgreSQL;
    m_config.postgres.host = cluster.socketFolder();
    m_config.postgres.port = cluster.port();
    m_config.postgres.user = PgCluster::User;
    m_config.postgres.readerRole = PgCluster::ReaderRole;
}

ErpDbSandbox::~ErpDbSandbox()
{
    // Every name from newName is dropped, whether or not a database was made under it; a failed
    // drop is reported as a test failure instead of leaving the destructor as an exception.
    for (const auto& name : m_names) {
        try {
            erpdb::Database::drop(m_config, name);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "cannot drop " << name << ": " << error.what();
        }
    }
}

std::string ErpDbSandbox::newName()
{
    // The process id separates names between test processes and the static counter separates them
    // within one, for example "T4242_3".
    static int counter = 0;
    std::string name = "T" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    m_names.push_back(name);
    return name;
}

std::unique_ptr<erpdb::Database> ErpDbSandbox::createSeeded(const std::string& name, int generatedInstitutions)
{
    auto database = erpdb::Database::open(m_config, name, erpdb::OpenMode::CreateIfMissing);
    erpdb::SeedOptions options;
    // 1000 iterations keep password hashing quick in tests.
    options.passwordIterations = 1000;
    options.generatedInstitutions = generatedInstitutions;
    erpdb::seedDemo(*database, options);
    setKnownPasswords(database->connection());
    return database;
}

void ErpDbSandbox::setKnownPasswords(erpdb::Connection& connection)
{
    // Each user's password is its own code, set as PasswordSetBy::User so no change is demanded at
    // sign-in.
    for (const char* user : {"001", "102", "205", "310"})
        erpdb::setUserPassword(connection, user, user, 1000, erpdb::PasswordSetBy::User);
}

std::unique_ptr<erpdb::Database> ErpDbSandbox::createEmpty(const std::string& name)
{
    return erpdb::Database::open(m_config, name, erpdb::OpenMode::CreateIfMissing);
}

std::string ErpDbSandbox::dump(erpdb::Connection& connection)
{
    const char* tables[] = {"schema_version", "companies", "system_settings", "programs", "institution_kinds",
                            "institutions", "note_texts", "report_defaults", "web_report_config", "users",
                            "user_credentials", "program_permissions", "kwtintma", "messages",
                            "condition_schemes", "counters", "job_requests"};
    std::string text;
    for (const char* table : tables) {
        // ORDER BY 1 sorts on the first column so two dumps of the same data compare equal; NULL
        // cells print as "<null>" so they differ from empty text.
        const auto rows = connection.query(std::string("SELECT * FROM ") + table + " ORDER BY 1");
        text += std::string("[") + table + "]\n";
        for (const auto& row : rows.rows) {
            for (const auto& cell : row)
                text += (cell ? *cell : "<null>") + "\t";
            text += "\n";
        }
    }
    return text;
}

std::string backendLabel(const ::testing::TestParamInfo<erpdb::Backend>& info)
{
    return erpdb::backendName(info.param);
}

void BothBackends::SetUp()
{
    m_sandbox = std::make_unique<ErpDbSandbox>(GetParam());
    if (!m_sandbox->available())
        GTEST_SKIP() << m_sandbox->reason();
}

} // namespace corvane::test
