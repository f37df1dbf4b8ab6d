/*
 * Loads the lookup rows for one request. The constructor checks the table and kind and then reads
 * the rows; each setSearch reads them again, and startRow and answer work on the rows last read.
 */
#include "shell/services/lookup_data.h"

#include "shell/services/erp_databases.h"
#include "shell/services/granted_scope.h"
#include "shell/services/services_context.h"

#include "erpdb/records.h"

#include <corvane/dispatch.h>

namespace corvane::shell {

LookupData::LookupData(ErpDatabases& databases, LookupRequest request, LookupViewer viewer)
    : m_databases(databases), m_request(std::move(request)), m_viewer(std::move(viewer))
{
    // Checked before load, so an unknown table and kind fails without touching a database.
    if (!erpdb::hasLookup(m_request.table, m_request.kind))
        throw DispatchError("no lookup window for table \"" + m_request.table.substr(0, 40) + "\" kind \""
                            + m_request.kind.substr(0, 40) + "\"");
    load();
}

void LookupData::setSearch(const std::string& text)
{
    // Stored before reloading, because load copies m_search into the query.
    m_search = text;
    load();
}

void LookupData::load()
{
    erpdb::LookupQuery query;
    query.table = m_request.table;
    query.kind = m_request.kind;
    query.filter = m_request.filter;
    query.search = m_search;
    // The scope and the rows are both read fresh on each load, so a change in the user's rights
    // shows on the next search.
    try {
        auto& connection = m_databases.get(m_request.dbName).connection();
        query.scope = grantedScope(connection, m_viewer.userId, m_viewer.program, m_request.baseLimited);
        m_rows = erpdb::lookupRows(connection, query);
    } catch (const erpdb::DbError& error) {
        // Database failures reach the caller as DispatchError with the same message.
        throw DispatchError(error.what());
    }
}

std::optional<std::size_t> LookupData::startRow() const
{
    if (m_request.text.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < m_rows.rows.size(); ++i) {
        // Compares the first column's text in plain string order: with text "B10" and codes "A5",
        // "B07", "B12", row 2 is the first not below it.
        if (m_rows.text(i, 0) >= m_request.text)
            return i;
    }
    return std::nullopt;
}

Variant LookupData::answer(const std::vector<std::size_t>& chosen) const
{
    std::vector<Variant> rows;
    for (const std::size_t index : chosen) {
        if (index >= m_rows.rows.size())
            continue;
        rows.push_back(detail::rowVariant(m_rows.rows[index]));
        // Without multiSelect the loop stops after the first valid index, so out-of-range indexes
        // before it are skipped rather than counted; chosen {9, 2} over 5 rows returns only row 2.
        if (!m_request.multiSelect)
            break;
    }
    if (rows.empty())
        return {};
    return Variant::arrayOf(std::move(rows));
}

} // namespace corvane::shell
