#pragma once

// Small pieces that the record modules put into their statements.

#include "erpdb/connection.h"

#include <string>
#include <string_view>

namespace corvane::erpdb::detail {

/// A text as a bound parameter.
inline std::string text(std::string_view value)
{
    return std::string(value);
}

/// " FOR UPDATE SKIP LOCKED" on PostgreSQL: two servers claiming at once each take a
/// different row instead of waiting for the other. SQLite's write transaction already
/// holds the whole database.
inline std::string skipLocked(const Connection& connection)
{
    return connection.backend() == Backend::PostgreSQL ? " FOR UPDATE SKIP LOCKED" : "";
}

} // namespace corvane::erpdb::detail
