/*
 * Implements the transaction guard, the SELECT-prefix check for outside SQL, and column lookup and
 * text access on result sets. A Transaction begins on its connection when constructed and rolls
 * back in its destructor unless commit() returned first.
 */
#include "erpdb/connection.h"

#include "erpdb/sql_text.h"
#include "platform/text.h"

namespace corvane::erpdb {

Connection::~Connection() = default;

Transaction::Transaction(Connection& connection, TransactionKind kind) : m_connection(connection)
{
    m_connection.begin(kind);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A failed rollback leaves nothing to undo: the backend ends the transaction anyway.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    // Set only after commit() returns, so a commit that throws still gets the rollback attempt in
    // the destructor.
    m_done = true;
}

bool startsWithSelect(std::string_view sql)
{
    const std::string_view rest = detail::skipBlanksAndComments(sql);
    if (rest.size() < 6 || !platform::equalsNoCase(rest.substr(0, 6), "select"))
        return false;
    // The keyword must end at the sixth character: "select 1" and "SELECT*" pass, "selected" and
    // "select_x" do not.
    return rest.size() == 6 || !detail::isIdentifierChar(rest[6]);
}

int ResultSet::columnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Case-insensitive; the first matching column wins, and -1 means no column of that name.
        if (platform::equalsNoCase(columns[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string ResultSet::text(std::size_t row, std::size_t column) const
{
    const Cell& cell = rows.at(row).at(column);
    // at() throws std::out_of_range for a bad row or column; a NULL cell reads as the empty
    // string, the same as ''.
    return cell ? *cell : std::string();
}

} // namespace corvane::erpdb
