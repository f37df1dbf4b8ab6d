/*
 * Turns the outside query of a report page address into a PageQuery, holding each value to a fixed
 * form and raising Refusal for the first value that fails it, and writes a checked query back as
 * address text. parse reads keys through single and required, which also refuse any key given
 * twice. queryText rebuilds MainTable from the parts parse split it into, so a query read and
 * written again keeps the same form.
 */
#include "appserver/site/page_query.h"

#include "erpdb/db_name.h"
#include "platform/percent_encoding.h"
#include "platform/text.h"

#include <algorithm>

namespace corvane::appserver::site {

namespace {

// An empty text passes, so callers bound the length themselves: SendKey to 14 characters and Page
// to at most six. The job number is eight characters because of the MainTable length check.
bool isDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty text passes too, which is what lets an absent or empty ExtName through.
bool isWordText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
}

// User and company codes name folders of the report tree: each must be one folder name,
// without separators, control characters or a "." of its own.
bool isCodeText(const std::string& text)
{
    return !text.empty() && text.size() <= 64 && text != "." && text != ".."
        && std::none_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '/' || c == '\\';
           });
}

// Null when the key is absent; the pointer points into params and lives only as long as it does. A
// repeated key is refused rather than one of its values picked.
const std::string* single(const std::multimap<std::string, std::string>& params, const char* key)
{
    const auto [first, last] = params.equal_range(key);
    if (first == last)
        return nullptr;
    if (std::next(first) != last)
        throw Refusal(400, std::string("the key ") + key + " is given more than once");
    return &first->second;
}

std::string required(const std::multimap<std::string, std::string>& params, const char* key)
{
    const std::string* value = single(params, key);
    if (!value)
        throw Refusal(400, std::string("the key ") + key + " is missing");
    return *value;
}

} // namespace

PageQuery PageQuery::parse(const std::multimap<std::string, std::string>& params)
{
    PageQuery query;
    query.userId = required(params, "UserID");
    query.companyId = required(params, "CompanyID");
    if (!isCodeText(query.userId) || !isCodeText(query.companyId))
        throw Refusal(400, "UserID and CompanyID must be codes");
    query.dbName = required(params, "DbName");
    try {
        erpdb::checkDbName(query.dbName);
    } catch (const std::exception&) {
        throw Refusal(400, "DbName is no database name");
    }
    query.culture = required(params, "Culture");
    if (query.culture != "zh-CHS" && query.culture != "zh-CHT" && query.culture != "en")
        throw Refusal(400, "Culture must be zh-CHS, zh-CHT or en");
    // Upper-cased before the checks, so the length and character tests and the MainTable
    // comparison all see the stored form.
    query.program = platform::uppered(required(params, "ReportID"));
    if (query.program.empty() || query.program.size() > 32 || !isWordText(query.program))
        throw Refusal(400, "ReportID must be a program code");
    const std::string* extName = single(params, "ExtName");
    query.extName = extName ? *extName : std::string();
    if (query.extName.size() > 16 || !isWordText(query.extName))
        throw Refusal(400, "ExtName must be letters and digits");

    // Program, job number, its first eight characters, "0001" and the extension name: the
    // job numbers of the application server have eight digits, so both halves agree.
    const std::string mainTable = required(params, "MainTable");
    // The expected length: with ReportID "SAL01" and no ExtName it is 5 + 20 = 25, as in "sal01" +
    // "20240101" + "202401010001". The program prefix is compared without regard to case, and the
    // ExtName suffix exactly.
    const std::size_t keyed = query.program.size() + 20 + query.extName.size();
    if (mainTable.size() != keyed || !platform::equalsNoCase(mainTable.substr(0, query.program.size()), query.program)
        || mainTable.substr(keyed - query.extName.size()) != query.extName)
        throw Refusal(404, "MainTable names no report of ReportID and ExtName");
    // For that example the job number is "20240101" and the report key "202401010001", which must
    // be the job number followed by "0001".
    query.jobNumber = mainTable.substr(query.program.size(), 8);
    query.reportKey = mainTable.substr(query.program.size() + 8, 12);
    if (!isDigits(query.jobNumber) || query.reportKey != query.jobNumber + "0001")
        throw Refusal(404, "MainTable names no report of ReportID and ExtName");

    query.sendKey = required(params, "SendKey");
    if (query.sendKey.size() != 14 || !isDigits(query.sendKey))
        throw Refusal(400, "SendKey must be a time YYYYMMDDHHMMSS");
    if (const std::string* page = single(params, "Page")) {
        // Six digits at most keep the number within int for the cast below, and zero is refused.
        // An absent Page leaves the default of 1.
        const auto number = page->size() <= 6 && isDigits(*page) ? platform::parseInteger(*page) : std::nullopt;
        if (!number || *number < 1)
            throw Refusal(400, "Page must be a page number");
        query.page = static_cast<int>(*number);
    }
    return query;
}

std::string PageQuery::queryText(int pageNumber) const
{
    // MainTable is rebuilt from the checked parts, so its program prefix comes out in upper case
    // whatever case the client sent.
    const std::pair<const char*, std::string> keys[] = {
        {"UserID", userId},
        {"CompanyID", companyId},
        {"DbName", dbName},
        {"Culture", culture},
        {"ReportID", program},
        {"ExtName", extName},
        {"MainTable", program + jobNumber + reportKey + extName},
        {"SendKey", sendKey},
    };
    std::string text;
    for (const auto& [key, value] : keys)
        text += (text.empty() ? "" : "&") + std::string(key) + "=" + platform::percentEncoded(value);
    // Page is appended unencoded because it is a number; 0 or less leaves it out, which the file
    // links rely on.
    if (pageNumber > 0)
        text += "&Page=" + std::to_string(pageNumber);
    return text;
}

} // namespace corvane::appserver::site
