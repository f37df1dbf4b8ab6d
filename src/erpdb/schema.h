#pragma once

namespace corvane::erpdb {

class Connection;

/// The schema version this build writes.
int latestSchemaVersion();
/// The version recorded in schema_version, 0 for an empty database.
int currentSchemaVersion(Connection& connection);
/// Applies the missing migrations in one exclusive transaction; returns how many ran.
/// Raises DbError when the database is newer than this build.
int migrate(Connection& connection);

} // namespace corvane::erpdb
