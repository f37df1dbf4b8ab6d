/*
 * Serves the counter object's two dispatch methods. GetSysInfo reads a company's system settings
 * from the session database into a two-row array. GetCounter dispatches by function name, where
 * SIMPLESQL runs a query read-only against the named company database. Both are registered in the
 * constructor, which checks the argument counts, and database errors are raised again as
 * DispatchError.
 */
#include "shell/services/counter_object.h"

#include "shell/services/services_context.h"

#include "erpdb/company_data.h"
#include "erpdb/sql_text.h"
#include "platform/text.h"

namespace corvane::shell {

CounterObject::CounterObject(std::shared_ptr<ServicesContext> context)
    : DispatchObject("VantorWorkCenter.Counter"), m_context(std::move(context))
{
    addMethod("GetSysInfo", [this](std::vector<Variant>& args) {
        expectArgs("GetSysInfo", args, 1);
        return GetSysInfo(args[0]);
    });
    addMethod("GetCounter", [this](std::vector<Variant>& args) {
        expectArgs("GetCounter", args, 3);
        return GetCounter(args[0], args[1], args[2]);
    });
}

Variant CounterObject::GetSysInfo(const Variant& companyId)
{
    const std::string company = detail::scalarText(companyId, "GetSysInfo company");
    auto& database = m_context->sessionDatabase();
    std::optional<std::vector<erpdb::Setting>> settings;
    try {
        settings = erpdb::systemSettings(database.connection(), company);
    } catch (const erpdb::DbError& error) {
        throw DispatchError(error.what());
    }
    // No settings at all means the company is not in this database; the name is cut to 40
    // characters in the message.
    if (!settings)
        throw DispatchError("company \"" + company.substr(0, 40) + "\" is not in database " + database.name());

    const auto columns = static_cast<std::int32_t>(settings->size());
    // Rows 0..1 and columns 0..n-1: with two settings, row 0 holds both names and row 1 both
    // values, each value in its name's column.
    Variant table = Variant::array({{0, 1}, {0, columns - 1}});
    for (std::int32_t i = 0; i < columns; ++i) {
        table.at(0, i) = (*settings)[static_cast<std::size_t>(i)].first;
        table.at(1, i) = (*settings)[static_cast<std::size_t>(i)].second;
    }
    return table;
}

Variant CounterObject::GetCounter(const Variant& function, const Variant& arguments, const Variant& target)
{
    const std::string name = detail::scalarText(function, "GetCounter function");
    const auto where = detail::scalarTexts(target, "GetCounter [company, database]");
    // Only the database element goes on to simpleSql.
    if (where.size() != 2)
        throw DispatchError("GetCounter needs [company, database], not " + std::to_string(where.size())
                            + " element(s)");
    // Matched without regard to case, so "simplesql" works too.
    if (platform::equalsNoCase(name, "SIMPLESQL"))
        return simpleSql(arguments, where[1]);
    throw DispatchError("the counter has no function \"" + name.substr(0, 40) + "\"");
}

Variant CounterObject::simpleSql(const Variant& arguments, const std::string& dbName)
{
    const auto parts = detail::scalarTexts(arguments, "SIMPLESQL [query, field]");
    if (parts.empty() || parts.size() > 2)
        throw DispatchError("SIMPLESQL needs [query, field], not " + std::to_string(parts.size()) + " element(s)");
    // With one element the field is empty and the first column is taken.
    const std::string& field = parts.size() == 2 ? parts[1] : std::string();

    auto& database = m_context->databases.get(dbName);
    erpdb::ResultSet result;
    try {
        // The named database is opened once and kept by ErpDatabases; the query runs on its
        // read-only connection.
        result = database.readOnlyConnection().selectFromOutside(parts[0]);
    } catch (const erpdb::DbError& error) {
        throw DispatchError(std::string("SIMPLESQL: ") + error.what());
    }
    // columnIndex answers below 0 for an unknown field, and a result with no columns is refused
    // even when the first column was asked for.
    const int column = field.empty() ? 0 : result.columnIndex(field);
    if (column < 0 || result.columns.empty())
        throw DispatchError("SIMPLESQL: the query has no column \"" + field.substr(0, 40) + "\"");

    std::vector<Variant> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows)
        rows.push_back(detail::rowVariant({row[static_cast<std::size_t>(column)]}));
    return Variant::arrayOf(std::move(rows));
}

} // namespace corvane::shell
