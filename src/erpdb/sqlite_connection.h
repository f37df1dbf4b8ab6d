#pragma once

#include "erpdb/connection.h"

#include <filesystem>
#include <memory>

namespace corvane::erpdb::detail {

struct SqliteOptions {
    bool readOnly = false;
    bool create = false;
    int outsideSqlTimeoutMs = 10000;
};

/// Opens a SQLite file. A read-only connection is opened with SQLITE_OPEN_READONLY and
/// PRAGMA query_only; it never creates the file.
std::unique_ptr<Connection> openSqlite(const std::filesystem::path& file, const SqliteOptions& options);

} // namespace corvane::erpdb::detail
