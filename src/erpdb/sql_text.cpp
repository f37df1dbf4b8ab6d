#include "erpdb/sql_text.h"

#include <algorithm>

namespace corvane::erpdb::detail {

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view skipBlanksAndComments(std::string_view sql)
{
    for (;;) {
        while (!sql.empty() && (sql.front() == ' ' || sql.front() == '\t' || sql.front() == '\r'
                                || sql.front() == '\n' || sql.front() == '\f' || sql.front() == '\v'))
            sql.remove_prefix(1);
        if (sql.starts_with("--")) {
            const auto end = sql.find('\n');
            sql = end == std::string_view::npos ? std::string_view() : sql.substr(end + 1);
        } else if (sql.starts_with("/*")) {
            const auto end = sql.find("*/", 2);
            // PostgreSQL nests block comments and SQLite does not; a nested opener would
            // make the two read different statements, so such a text reads as nothing.
            const auto nested = sql.find("/*", 2);
            if (end == std::string_view::npos || nested < end)
                return {};
            sql = sql.substr(end + 2);
        } else {
            return sql;
        }
    }
}

} // namespace corvane::erpdb::detail
