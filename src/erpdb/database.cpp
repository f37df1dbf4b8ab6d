/*
 * Opens, creates, tests for and drops company databases on either backend. Every open runs the
 * schema migration, and for PostgreSQL it also sets up the reader role under which outside SQL
 * runs. SQLite databases are files in the data folder. PostgreSQL databases and roles are created,
 * looked up and dropped through a separate connection to the maintenance database. Each entry
 * point checks the name before it touches a file or the server. A Database keeps its read-write
 * connection and opens its read-only second connection on first use.
 */
#include "erpdb/database.h"

#include "erpdb/db_name.h"
#include "erpdb/pg_connection.h"
#include "erpdb/schema.h"
#include "erpdb/sqlite_connection.h"

#include <system_error>

namespace corvane::erpdb {

namespace {

std::unique_ptr<Connection> openMaintenance(const ErpDbConfig& config)
{
    // Opened read-write; readOnlyConnection passes true for the same flag.
    return detail::openPostgres(config, config.postgres.maintenanceDb, false);
}

bool postgresExists(const ErpDbConfig& config, std::string_view name)
{
    auto maintenance = openMaintenance(config);
    // Opens a fresh maintenance connection on each call, with the name as a bound parameter.
    return !maintenance->query("SELECT 1 FROM pg_database WHERE datname = $1", {std::string(name)}).empty();
}

void createPostgres(const ErpDbConfig& config, std::string_view name)
{
    auto maintenance = openMaintenance(config);
    // An existing database returns here without running CREATE.
    if (!maintenance->query("SELECT 1 FROM pg_database WHERE datname = $1", {std::string(name)}).empty())
        return;
    // CREATE DATABASE takes no parameters, so the already-checked name is quoted as an identifier.
    // template0 is used because PostgreSQL refuses a collation other than that of template1 when
    // copying template1. If CREATE fails but the name now exists, the error is swallowed;
    // otherwise it is rethrown.
    try {
        // C collation: text compares and sorts by code point, as SQLite does.
        maintenance->executeScript("CREATE DATABASE " + maintenance->quoteIdentifier(name)
                                   + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    } catch (const DbError&) {
        // Another process may have created it meanwhile.
        if (maintenance->query("SELECT 1 FROM pg_database WHERE datname = $1", {std::string(name)}).empty())
            throw;
    }
}

/// The reader role of outside SQL must exist and the login role must be able to take it
/// on. Roles belong to the whole cluster: made here when the login role may, else the
/// error names the statements an administrator runs once.
void ensureReaderRole(Connection& c, const std::string& role)
{
    // The login role's name, used both in the GRANT and in the error text.
    const std::string login = c.query("SELECT current_user").text(0, 0);
    const std::string quoted = c.quoteIdentifier(role);
    const std::string grant = "GRANT " + quoted + " TO " + c.quoteIdentifier(login);
    const bool exists = !c.query("SELECT 1 FROM pg_roles WHERE rolname = $1", {role}).empty();
    // pg_has_role with MEMBER also counts membership through other roles, so an indirect member
    // returns here with nothing changed.
    if (exists && !c.query("SELECT 1 WHERE pg_has_role(current_user, $1, 'MEMBER')", {role}).empty())
        return;
    const std::string create = "CREATE ROLE " + quoted + " NOLOGIN";
    // A missing role is created first, then granted. When the role exists but membership is
    // missing, only the GRANT runs.
    try {
        if (!exists)
            c.executeScript(create);
        c.executeScript(grant);
    } catch (const DbError& error) {
        // The message spells out the exact statements to run: only the GRANT when the role exists,
        // otherwise CREATE ROLE ... NOLOGIN followed by the GRANT.
        const std::string why = exists ? login + " is not a member of the reader role " + role + " and may not grant it"
                                       : "the reader role " + role + " does not exist and " + login + " may not create it";
        throw DbError(why + " (" + error.what() + "); an administrator of the PostgreSQL server runs once: "
                      + (exists ? "" : create + "; ") + grant + ";");
    }
}

} // namespace

std::filesystem::path sqliteFile(const ErpDbConfig& config, std::string_view name)
{
    checkDbName(name);
    // The name is checked before it becomes a path, so it cannot carry separators or dots.
    return config.dataFolder / (std::string(name) + ".sqlite");
}

Database::Database(ErpDbConfig config, std::string name, std::unique_ptr<Connection> connection)
    : m_config(std::move(config)), m_name(std::move(name)), m_connection(std::move(connection))
{
}

Database::~Database() = default;

std::unique_ptr<Database> Database::open(const ErpDbConfig& config, std::string_view name, OpenMode mode)
{
    checkDbName(name);
    std::unique_ptr<Connection> connection;
    switch (config.backend) {
    case Backend::SQLite: {
        const auto file = sqliteFile(config, name);
        // An error_code overload, so a failed stat counts as "missing" instead of throwing.
        if (mode == OpenMode::Existing) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec))
                throw NoSuchDatabase("company database " + std::string(name) + " does not exist");
        } else {
            std::filesystem::create_directories(config.dataFolder);
        }
        // Only CreateIfMissing lets SQLite create the file; the folder was made just above.
        connection = detail::openSqlite(file, {.readOnly = false,
                                               .create = mode == OpenMode::CreateIfMissing,
                                               .outsideSqlTimeoutMs = config.outsideSqlTimeoutMs});
        break;
    }
    case Backend::PostgreSQL:
        if (mode == OpenMode::CreateIfMissing) {
            // Before the database: a seed that cannot grant its reader leaves nothing half made.
            if (!config.postgres.readerRole.empty())
                ensureReaderRole(*openMaintenance(config), config.postgres.readerRole);
            createPostgres(config, name);
        }
        // For Existing mode a failed connection is looked up through the maintenance database: a
        // missing database becomes NoSuchDatabase, and any other cause keeps its original error.
        try {
            connection = detail::openPostgres(config, name, false);
        } catch (const DbError&) {
            if (mode == OpenMode::Existing && !postgresExists(config, name))
                throw NoSuchDatabase("company database " + std::string(name) + " does not exist");
            throw;
        }
        break;
    }

    // Plain new because the constructor is private.
    std::unique_ptr<Database> database(new Database(config, std::string(name), std::move(connection)));
    // GRANT ... ON ALL TABLES covers only tables that already exist. Granting again whenever
    // migrate reports applied steps reaches the new tables, and an up-to-date open grants nothing.
    if (migrate(database->connection()) > 0)
        database->grantReader();
    return database;
}

bool Database::exists(const ErpDbConfig& config, std::string_view name)
{
    checkDbName(name);
    if (config.backend == Backend::SQLite) {
        std::error_code ec;
        return std::filesystem::is_regular_file(sqliteFile(config, name), ec);
    }
    return postgresExists(config, name);
}

void Database::drop(const ErpDbConfig& config, std::string_view name)
{
    checkDbName(name);
    if (config.backend == Backend::SQLite) {
        const auto file = sqliteFile(config, name);
        // Removes the file and SQLite's WAL, shared-memory and rollback-journal companions. A
        // missing file makes remove return false rather than throw.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(file.string() + suffix);
        return;
    }
    auto maintenance = openMaintenance(config);
    // IF EXISTS makes dropping a missing database a no-op; FORCE ends other sessions on it instead
    // of failing.
    maintenance->executeScript("DROP DATABASE IF EXISTS " + maintenance->quoteIdentifier(name) + " WITH (FORCE)");
}

Connection& Database::readOnlyConnection()
{
    // Opened once and kept, so later calls return the same connection.
    if (!m_readOnly) {
        if (m_config.backend == Backend::SQLite)
            m_readOnly = detail::openSqlite(sqliteFile(m_config, m_name),
                                            {.readOnly = true, .create = false,
                                             .outsideSqlTimeoutMs = m_config.outsideSqlTimeoutMs});
        else
            m_readOnly = detail::openPostgres(m_config, m_name, true);
    }
    return *m_readOnly;
}

int Database::schemaVersion()
{
    return currentSchemaVersion(*m_connection);
}

void Database::grantReader()
{
    const std::string& role = m_config.postgres.readerRole;
    // Nothing to do for SQLite, nor when no reader role is configured.
    if (m_config.backend != Backend::PostgreSQL || role.empty())
        return;
    Connection& c = *m_connection;
    ensureReaderRole(c, role);
    const std::string quoted = c.quoteIdentifier(role);
    // The grants and the revoke commit together; if any statement throws, the guard rolls all of
    // them back.
    Transaction transaction(c);
    c.executeScript("GRANT USAGE ON SCHEMA public TO " + quoted);
    c.executeScript("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + quoted);
    // What the reader must not see: password hashes, and every user's job requests and
    // runs, condition schemes, sessions and notices.
    c.executeScript("REVOKE ALL ON user_credentials, job_requests, job_runs, condition_schemes, app_sessions,"
                    " notices, notice_deliveries FROM "
                    + quoted);
    transaction.commit();
}

} // namespace corvane::erpdb
