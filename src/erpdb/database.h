#pragma once

#include "erpdb/connection.h"
#include "erpdb/erpdb_config.h"

#include <memory>
#include <string>
#include <string_view>

namespace corvane::erpdb {

enum class OpenMode {
    Existing,        ///< a missing database raises NoSuchDatabase; nothing is created
    CreateIfMissing, ///< tools and seeding only
};

/// One company database (DbName): a SQLite file "<data folder>/<DbName>.sqlite" or the
/// PostgreSQL database of that name. Opening brings the schema up to date.
class Database {
public:
    static std::unique_ptr<Database> open(const ErpDbConfig& config, std::string_view name,
                                          OpenMode mode = OpenMode::Existing);
    /// Whether the database exists; never creates it. Raises InvalidDbName.
    static bool exists(const ErpDbConfig& config, std::string_view name);
    /// Removes the database and everything in it (tests and tools).
    static void drop(const ErpDbConfig& config, std::string_view name);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& name() const { return m_name; }
    Backend backend() const { return m_config.backend; }
    const ErpDbConfig& config() const { return m_config; }

    /// The read-write connection, schema up to date.
    Connection& connection() { return *m_connection; }
    /// A second connection that cannot write (SQLite opened read-only with query_only,
    /// PostgreSQL with read-only transactions), opened on first use. Outside SQL runs here.
    Connection& readOnlyConnection();

    int schemaVersion();
    /// PostgreSQL: gives the configured reader role SELECT on every table except
    /// user_credentials. Nothing to do for SQLite, whose outside SQL is fenced by an
    /// authorizer instead.
    void grantReader();

private:
    Database(ErpDbConfig config, std::string name, std::unique_ptr<Connection> connection);

    ErpDbConfig m_config;
    std::string m_name;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Connection> m_readOnly;
};

/// The SQLite file of a database name.
std::filesystem::path sqliteFile(const ErpDbConfig& config, std::string_view name);

} // namespace corvane::erpdb
