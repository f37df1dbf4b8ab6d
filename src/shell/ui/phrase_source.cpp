/*
 * Runs one parameterised query with the user id bound as $1 and copies column 0 of each result
 * row, in result order, into the returned vector; the ORDER BY CASE ranks the user's rows 0 and
 * the '*' rows 1.
 */
#include "shell/ui/phrase_source.h"

#include "erpdb/connection.h"

namespace corvane::shell {

std::vector<std::string> userPhrases(erpdb::Connection& connection, const std::string& userId)
{
    const erpdb::ResultSet rows = connection.query(
        "SELECT phrase_text FROM phrases WHERE user_id = $1 OR user_id = '*'"
        " ORDER BY CASE WHEN user_id = '*' THEN 1 ELSE 0 END, phrase_no",
        {userId});
    std::vector<std::string> phrases;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        phrases.push_back(rows.text(i, 0));
    return phrases;
}

} // namespace corvane::shell
