/*
 * Maps each table code and kind to a fixed SELECT over the module's tables and builds
 * parameterised queries on it. findRecords and recordKeyCount share the RecordSources table:
 * findRecords binds the given keys as equalities on the leading key columns, narrows institution
 * sources by the data scope and orders by every key column. lookupRows builds its own query per
 * lookup kind, with an optional kind filter, scope narrowing and a search term. Each placeholder
 * number is taken from params.size() right after its value is pushed, so the order of appends
 * decides the numbering.
 */
#include "erpdb/records.h"

#include "erpdb/connection.h"
#include "erpdb/sql_text.h"
#include "platform/text.h"

#include <array>
#include <stdexcept>

namespace corvane::erpdb {

namespace {

struct RecordSource {
    std::string_view table;
    std::string_view kind;
    /// SELECT ... FROM ... WHERE 1 = 1: conditions are appended with AND.
    std::string_view select;
    std::array<std::string_view, 3> keys; ///< qualified key columns, "" after the last
    bool institutions = false;           ///< narrowed by the data scope (alias i)

    // Counts key columns up to the first empty one, e.g. ADMMB entries give 1 and GENES gives 3;
    // unlisted trailing array slots are empty views.
    std::size_t keyCount() const
    {
        std::size_t n = 0;
        while (n < keys.size() && !keys[n].empty())
            ++n;
        return n;
    }
};

constexpr std::string_view InstitutionColumns =
    "SELECT i.code, i.name, i.short_name, k.name AS kind_name, i.kind, i.swift_code, i.address, i.phone"
    " FROM institutions i JOIN institution_kinds k ON k.kind = i.kind WHERE 1 = 1";
constexpr std::string_view UserColumns =
    "SELECT u.user_id, u.name, u.mobile, u.mail, u.department FROM users u WHERE 1 = 1";

// recordSource returns the first matching entry, so a duplicate table and kind pair further down
// would never be reached.
constexpr std::array RecordSources = {
    RecordSource{"ADMMB", "01",
                 "SELECT p.name, p.subsystem, p.program_type, p.version, p.register_query_job, p.name_cht,"
                 " p.module_file, p.name_eng FROM programs p WHERE 1 = 1",
                 {"p.program_code"}},
    RecordSource{"ADMMB", "11",
                 "SELECT p.program_code, p.program_type, p.register_query_job, p.query_disabled"
                 " FROM programs p WHERE 1 = 1",
                 {"p.program_code"}},
    RecordSource{"GENES", "01",
                 "SELECT g.ncondition, g.creator, g.programme, g.create_date, g.scondition, g.vcondition"
                 " FROM condition_schemes g WHERE 1 = 1",
                 {"g.ncondition", "g.creator", "g.programme"}},
    RecordSource{"CMSMT", "01",
                 "SELECT t.note_code, t.note_lookup, t.note_every_page, t.note1, t.note2, t.note3,"
                 " t.signin_code, t.signin_lookup, t.signin_every_page, t.signin1, t.signin2, t.signin3"
                 " FROM report_defaults t WHERE 1 = 1",
                 {"t.program_code"}},
    RecordSource{"CMSMS", "01",
                 "SELECT s.code, s.line1, s.line2, s.line3, s.title, s.kind FROM note_texts s WHERE 1 = 1",
                 {"s.kind", "s.code"}},
    RecordSource{"CMSMA", "02",
                 "SELECT w.base_url, w.site_key, w.description FROM web_report_config w WHERE 1 = 1",
                 {"w.site_key"}},
    RecordSource{"CMSMO", "02", InstitutionColumns, {"i.code"}, true},
    RecordSource{"KWTMA", "04", UserColumns, {"u.user_id"}},
};

const RecordSource& recordSource(std::string_view table, std::string_view kind)
{
    for (const RecordSource& source : RecordSources) {
        // Table codes compare without case and kinds exactly: ("admmb", "01") finds ADMMB 01, but
        // ("ADMMB", "1") throws.
        if (platform::equalsNoCase(source.table, table) && source.kind == kind)
            return source;
    }
    // Each echoed input is cut to 40 characters to keep the message bounded.
    throw UnknownRecordKind("no records of table \"" + std::string(table.substr(0, 40)) + "\" kind \""
                            + std::string(kind.substr(0, 40)) + "\"");
}

// Escapes %, _ and backslash so they match literally under ESCAPE '\', and lowers only ASCII A-Z.
// For example, "AB_1" gives "ab\_1%" as a prefix and "%ab\_1%" otherwise.
std::string likePattern(std::string_view text, bool prefixOnly)
{
    std::string pattern = prefixOnly ? "" : "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return pattern + "%";
}

// Adds two bound patterns: a prefix match on the code column and a substring match on the name
// column, both against lower(). With a filter already at $1, they become $2 and $3.
void addSearch(std::string& sql, Params& params, std::string_view search, std::string_view code,
               std::string_view name)
{
    if (search.empty())
        return;
    params.emplace_back(likePattern(search, true));
    // Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on "$" + text.
    std::string first = "$";
    first += std::to_string(params.size());
    params.emplace_back(likePattern(search, false));
    std::string second = "$";
    second += std::to_string(params.size());
    sql += " AND (lower(" + std::string(code) + ") LIKE " + first + " ESCAPE '\\' OR lower(" + std::string(name)
        + ") LIKE " + second + " ESCAPE '\\')";
}

} // namespace

std::size_t recordKeyCount(std::string_view table, std::string_view kind)
{
    return recordSource(table, kind).keyCount();
}

std::vector<Row> findRecords(Connection& connection, std::string_view table, std::string_view kind,
                             const std::vector<std::string>& keys, const DataScope& scope)
{
    const RecordSource& source = recordSource(table, kind);
    const std::size_t keyCount = source.keyCount();
    // Fewer keys than the kind has are allowed; with none, every row of the source is returned.
    if (keys.size() > keyCount)
        throw std::invalid_argument(std::string(source.table) + " " + std::string(source.kind) + " takes "
                                    + std::to_string(keyCount) + " keys, " + std::to_string(keys.size())
                                    + " given");
    std::string sql(source.select);
    Params params;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        params.emplace_back(keys[i]);
        // The number is read after the push, so the first key is $1.
        sql += " AND " + std::string(source.keys[i]) + " = $" + std::to_string(params.size());
    }
    // Runs after the key conditions and receives params, so placeholder numbering continues from
    // the keys.
    if (source.institutions)
        scope.narrowInstitutions(sql, params, "i");
    // Orders by every key column, including ones not bound, so a partial key lists its matches in
    // full key order.
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < keyCount; ++i)
        sql += (i ? ", " : "") + std::string(source.keys[i]);
    return connection.query(sql, params).rows;
}

// Must name the same three table and kind pairs as the branches of lookupRows; adding a lookup
// needs both changed.
bool hasLookup(std::string_view table, std::string_view kind)
{
    return (platform::equalsNoCase(table, "CMSMO") && kind == "02") || (platform::equalsNoCase(table, "CMSMS") && kind == "01")
        || (platform::equalsNoCase(table, "KWTMA") && kind == "04");
}

ResultSet lookupRows(Connection& connection, const LookupQuery& query)
{
    std::string sql;
    Params params;
    // Only the first filter element is used; an empty vector or an empty first element adds no
    // kind condition.
    const std::string filter = query.filter.empty() ? std::string() : query.filter.front();
    if (platform::equalsNoCase(query.table, "CMSMO") && query.kind == "02") {
        sql = InstitutionColumns;
        if (!filter.empty()) {
            params.emplace_back(filter);
            // $1 is correct here only because params is still empty at this point.
            sql += " AND i.kind = $1";
        }
        // Scope narrowing comes after the optional filter, so its numbering follows $1 when a
        // filter was bound.
        query.scope.narrowInstitutions(sql, params, "i");
        addSearch(sql, params, query.search, "i.code", "i.name");
        sql += " ORDER BY i.code";
    } else if (platform::equalsNoCase(query.table, "CMSMS") && query.kind == "01") {
        sql = "SELECT s.code, s.title, s.line1, s.line2, s.line3 FROM note_texts s WHERE 1 = 1";
        if (!filter.empty()) {
            params.emplace_back(filter);
            sql += " AND s.kind = $1";
        }
        addSearch(sql, params, query.search, "s.code", "s.title");
        sql += " ORDER BY s.kind, s.code";
    } else if (platform::equalsNoCase(query.table, "KWTMA") && query.kind == "04") {
        // KWTMA 04 ignores the filter and lists only users whose active flag is 'Y'.
        sql = std::string(UserColumns) + " AND u.active = 'Y'";
        addSearch(sql, params, query.search, "u.user_id", "u.name");
        sql += " ORDER BY u.user_id";
    } else {
        throw UnknownRecordKind("no lookup list of table \"" + query.table.substr(0, 40) + "\" kind \""
                                + query.kind.substr(0, 40) + "\"");
    }
    return connection.query(sql, params);
}

} // namespace corvane::erpdb
