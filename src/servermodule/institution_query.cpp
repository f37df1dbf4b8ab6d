/*
 * Selects institutions joined with the names of their kind. The SQL text is built step by step
 * with numbered placeholders, while the values go into a parallel parameter list.
 * selectInstitutions adds the kind and code-range conditions and lets the data scope narrow
 * further. It then runs one ordered query, or for a code list one query per slice of at most
 * CodesPerStatement distinct codes, and joins the results.
 */
#include "servermodule/institution_query.h"

#include "erpdb/connection.h"
#include "erpdb/server_records.h"
#include "platform/text.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace corvane::servermodule {

namespace {

constexpr std::string_view InstitutionColumns =
    "SELECT i.code, i.name, i.short_name, i.kind, k.name, k.name_cht, k.name_eng, i.swift_code, i.address, i.phone"
    " FROM institutions i JOIN institution_kinds k ON k.kind = i.kind WHERE 1 = 1";

// A list goes in slices, so that no statement carries more parameters than a backend takes.
constexpr std::size_t CodesPerStatement = 500;

// Names the parameter just appended. After the second value is added, params holds two and this
// yields $2.
std::string placeholder(const erpdb::Params& params)
{
    return "$" + std::to_string(params.size());
}

// The value must be pushed before the placeholder is made, so that its number matches its
// position.
void addCondition(std::string& sql, erpdb::Params& params, std::string_view test, const std::string& value)
{
    params.emplace_back(value);
    sql += " AND i.";
    sql += test;
    sql += placeholder(params);
}

std::vector<Institution> run(erpdb::Connection& connection, const std::string& sql, const erpdb::Params& params)
{
    const erpdb::ResultSet result = connection.query(sql, params);
    std::vector<Institution> rows;
    rows.reserve(result.rows.size());
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
        auto cell = [&](std::size_t c) { return result.text(r, c); };
        // Cells are taken in the order of the SELECT columns, which matches the member order of
        // Institution.
        rows.push_back({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7), cell(8), cell(9)});
    }
    return rows;
}

} // namespace

erpdb::DataScope scopeOfRights(const erpdb::ProgramRights& rights)
{
    return erpdb::DataScope::ofRights(rights.scopeMode, rights.scopeValues);
}

std::vector<Institution> selectInstitutions(erpdb::Connection& connection, const std::string& kind,
                                            const InstitutionNumbers& numbers, const erpdb::DataScope& scope)
{
    std::string sql(InstitutionColumns);
    erpdb::Params params;
    if (!kind.empty())
        addCondition(sql, params, "kind = ", kind);
    // In list mode the range bounds are ignored, even when set.
    if (!numbers.isList) {
        if (!numbers.begin.empty())
            addCondition(sql, params, "code >= ", numbers.begin);
        if (!numbers.final.empty())
            addCondition(sql, params, "code <= ", numbers.final);
    }
    scope.narrowInstitutions(sql, params, "i");
    if (!numbers.isList || numbers.codes.empty())
        return run(connection, sql + " ORDER BY i.code", params);

    // A code chosen twice is listed once.
    const std::set<std::string> unique(numbers.codes.begin(), numbers.codes.end());
    const std::vector<std::string> codes(unique.begin(), unique.end());
    std::vector<Institution> rows;
    for (std::size_t start = 0; start < codes.size(); start += CodesPerStatement) {
        std::string slice = sql + " AND i.code IN (";
        // Each slice starts from a copy of the shared conditions, so its code placeholders
        // continue the numbering. With a kind and a begin bound set, the first code is $3.
        // Example: 1200 distinct codes run as three statements of 500, 500 and 200.
        erpdb::Params sliceParams = params;
        const std::size_t end = std::min(codes.size(), start + CodesPerStatement);
        for (std::size_t i = start; i < end; ++i) {
            sliceParams.emplace_back(codes[i]);
            slice += (i == start ? "" : ", ") + placeholder(sliceParams);
        }
        auto found = run(connection, slice + ") ORDER BY i.code", sliceParams);
        rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    // Slices come in code order one after another, but the database's collation decides
    // the order within each; one sort by the same comparison keeps the whole list in order.
    if (codes.size() > CodesPerStatement)
        std::stable_sort(rows.begin(), rows.end(), [](const Institution& a, const Institution& b) { return a.code < b.code; });
    return rows;
}

} // namespace corvane::servermodule
