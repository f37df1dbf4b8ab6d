/*
 * Opens each company database by name on its first request and keeps it open for later calls,
 * turning open failures into DispatchError.
 */
#include "shell/services/erp_databases.h"

#include <corvane/dispatch.h>

namespace corvane::shell {

ErpDatabases::ErpDatabases(erpdb::ErpDbConfig config) : m_config(std::move(config)) {}

erpdb::Database& ErpDatabases::get(std::string_view dbName)
{
    // std::less<> lets the string_view be looked up without building a string.
    if (const auto it = m_open.find(dbName); it != m_open.end())
        return *it->second;
    try {
        auto database = erpdb::Database::open(m_config, dbName, erpdb::OpenMode::Existing);
        auto& opened = *database;
        m_open.emplace(std::string(dbName), std::move(database));
        return opened;
    } catch (const erpdb::DbError& error) {
        throw DispatchError(error.what());
    }
}

} // namespace corvane::shell
