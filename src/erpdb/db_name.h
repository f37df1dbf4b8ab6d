#pragma once

#include <string_view>

namespace corvane::erpdb {

/// A company database name becomes a file name and a PostgreSQL database name, so it
/// is 1 to 63 ASCII letters, digits or "_" and nothing else.
bool isValidDbName(std::string_view name);

/// Raises InvalidDbName (naming the text) unless isValidDbName.
void checkDbName(std::string_view name);

} // namespace corvane::erpdb
