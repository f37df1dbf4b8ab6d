#pragma once

#include "erpdb/connection.h"
#include "erpdb/erpdb_config.h"

#include <memory>
#include <string_view>

namespace corvane::erpdb::detail {

/// Connects to a PostgreSQL database. A read-only connection starts every transaction
/// READ ONLY (default_transaction_read_only) and runs outside SQL in an explicit
/// READ ONLY transaction of its own. A failed connection raises DbError.
std::unique_ptr<Connection> openPostgres(const ErpDbConfig& config, std::string_view database, bool readOnly);

} // namespace corvane::erpdb::detail
