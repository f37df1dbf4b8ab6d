#pragma once

#include "erpdb/database.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::shell {

/// The company databases the services have opened, by name, each opened once and kept.
/// A name that is not a database name or names no existing database raises
/// DispatchError with a clear message; nothing is ever created.
class ErpDatabases {
public:
    explicit ErpDatabases(erpdb::ErpDbConfig config);

    erpdb::Database& get(std::string_view dbName);
    const erpdb::ErpDbConfig& config() const { return m_config; }

private:
    erpdb::ErpDbConfig m_config;
    std::map<std::string, std::unique_ptr<erpdb::Database>, std::less<>> m_open;
};

} // namespace corvane::shell
