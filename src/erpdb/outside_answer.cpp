/*
 * Limits what an outside statement may return. A case-insensitive list names the tables it may not
 * read, and a row collector throws RefusedStatement once an answer passes the row, value or total
 * byte limit.
 */
#include "erpdb/outside_answer.h"

#include "erpdb/connection.h"
#include "platform/text.h"

#include <string>

namespace corvane::erpdb {

bool isHiddenFromOutside(std::string_view table)
{
    for (const char* hidden : {"user_credentials", "job_requests", "job_runs", "condition_schemes", "app_sessions",
                              "notices", "notice_deliveries"})
        if (platform::equalsNoCase(table, hidden))
            return true;
    return false;
}

// Checked before the row is stored: the row that would be number MaxOutsideRows + 1 throws. A NULL
// value counts 0 bytes, and the byte total includes every earlier row.
void OutsideAnswer::addRow(Row row)
{
    if (m_result.rows.size() >= MaxOutsideRows)
        throw RefusedStatement("the answer has more than " + std::to_string(MaxOutsideRows) + " rows");
    for (const auto& value : row) {
        const std::size_t size = value ? value->size() : 0;
        if (size > MaxOutsideValueBytes)
            throw RefusedStatement("a value of the answer is longer than " + std::to_string(MaxOutsideValueBytes)
                                   + " bytes");
        m_bytes += size;
    }
    if (m_bytes > MaxOutsideAnswerBytes)
        throw RefusedStatement("the answer is larger than " + std::to_string(MaxOutsideAnswerBytes) + " bytes");
    m_result.rows.push_back(std::move(row));
}

} // namespace corvane::erpdb
