/*
 * Accepts only names of 1 to 63 ASCII letters, digits or underscores, and raises InvalidDbName
 * naming any other text.
 */
#include "erpdb/db_name.h"

#include "erpdb/connection.h"

#include <string>

namespace corvane::erpdb {

bool isValidDbName(std::string_view name)
{
    // PostgreSQL keeps at most 63 bytes of a name.
    if (name.empty() || name.size() > 63)
        return false;
    for (char c : name) {
        // Explicit ASCII ranges, so the result does not depend on the locale and every byte of a
        // non-ASCII character fails.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

void checkDbName(std::string_view name)
{
    if (!isValidDbName(name))
        throw InvalidDbName("\"" + std::string(name.substr(0, 80))
                            + "\" is not a database name (1 to 63 letters, digits or _)");
}

} // namespace corvane::erpdb
