/*
 * Reads the names and the setting a report shows besides its institutions, each by one
 * parameterized query on the company database. Only the first row is read; a query with no rows
 * gives nullopt, or "/" for the separator.
 */
#include "servermodule/report_records.h"

#include "erpdb/connection.h"

namespace corvane::servermodule {

std::optional<NameTexts> companyName(erpdb::Connection& connection, std::string_view companyId)
{
    const erpdb::ResultSet result =
        connection.query("SELECT name, name_eng FROM companies WHERE company_id = $1", {std::string(companyId)});
    if (result.empty())
        return std::nullopt;
    // Companies keep no traditional name, so that field stays empty and a traditional run falls
    // back to the simplified name, converted.
    return NameTexts{result.text(0, 0), {}, result.text(0, 1)};
}

std::optional<NameTexts> programTitle(erpdb::Connection& connection, std::string_view programCode)
{
    const erpdb::ResultSet result = connection.query(
        "SELECT name, name_cht, name_eng FROM programs WHERE program_code = $1", {std::string(programCode)});
    if (result.empty())
        return std::nullopt;
    return NameTexts{result.text(0, 0), result.text(0, 1), result.text(0, 2)};
}

std::optional<NameTexts> kindName(erpdb::Connection& connection, std::string_view kind)
{
    const erpdb::ResultSet result = connection.query(
        "SELECT name, name_cht, name_eng FROM institution_kinds WHERE kind = $1", {std::string(kind)});
    if (result.empty())
        return std::nullopt;
    return NameTexts{result.text(0, 0), result.text(0, 1), result.text(0, 2)};
}

std::string dateSeparator(erpdb::Connection& connection, std::string_view companyId)
{
    const erpdb::ResultSet result = connection.query(
        "SELECT setting_value FROM system_settings WHERE company_id = $1 AND setting_name = 'Sys002'",
        {std::string(companyId)});
    const std::string separator = result.empty() ? std::string() : result.text(0, 0);
    // A missing row and an empty setting both give "/".
    return separator.empty() ? std::string("/") : separator;
}

} // namespace corvane::servermodule
