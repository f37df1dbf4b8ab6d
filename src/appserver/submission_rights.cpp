#include "appserver/submission_rights.h"

#include "appserver/call_arguments.h"

#include "erpdb/server_records.h"
#include "platform/text.h"

#include <optional>

namespace corvane::appserver {

namespace {

/// The program whose conditions choose financial institutions (kind cbo01, numbers sp02).
constexpr std::string_view InstitutionListProgram = "BANKLIST";
constexpr char RangeMark = '\x04';
constexpr char ListMark = '\x05';
/// How many outside institutions a refusal names.
constexpr std::size_t NamedOutside = 5;

std::string trimmedText(const Variant& value)
{
    if (!value.isText())
        return {};
    return std::string(platform::trimmed(value.toText()));
}

/// The value of the condition whose control is `control` (captions are [caption, control]
/// pairs at the same index as their values), or nullptr when the job has none.
const Variant* conditionValue(const Variant& conditions, std::string_view control)
{
    const Variant& captions = detail::element(conditions, 1);
    const Variant& values = detail::element(conditions, 2);
    if (captions.dimensions() != 1 || values.dimensions() != 1)
        return nullptr;
    for (std::int32_t i = captions.lowBound(); i <= captions.highBound(); ++i) {
        const Variant& caption = captions.at(i);
        if (!caption.isArray() || caption.dimensions() != 1 || caption.bounds().count() < 2)
            continue;
        if (platform::equalsNoCase(trimmedText(caption.at(caption.lowBound() + 1)), control)
            && i >= values.lowBound() && i <= values.highBound())
            return &values.at(i);
    }
    return nullptr;
}

/// The kind chosen in cbo01: a digit, or "" for every kind. A value that is not a kind
/// code reads as every kind, which only widens what the scope check covers.
std::string chosenKind(const Variant& conditions)
{
    const Variant* value = conditionValue(conditions, "cbo01");
    if (!value || !value->isArray() || value->dimensions() != 1 || value->bounds().count() < 1)
        return {};
    const std::string code = trimmedText(value->at(value->lowBound()));
    return code.size() == 1 && code[0] >= '1' && code[0] <= '9' ? code : std::string();
}

/// The institution numbers of sp02: a range (chr(4), begin, final) or a list (chr(5),
/// then rows whose first element is a code). A job without them reaches every institution.
erpdb::InstitutionSelection chosenInstitutions(const Variant& conditions)
{
    erpdb::InstitutionSelection selection;
    selection.kind = chosenKind(conditions);
    const Variant* value = conditionValue(conditions, "sp02");
    if (!value)
        return selection;
    const auto refuse = [] { throw CallError("the institution numbers (sp02) are neither a range nor a list"); };
    if (!value->isArray() || value->dimensions() != 1 || value->bounds().count() < 1)
        refuse();
    const std::int32_t low = value->lowBound();
    const Variant& mark = value->at(low);
    const std::string markText = mark.isText() ? mark.toText() : std::string();
    if (markText.size() == 1 && markText[0] == RangeMark) {
        if (value->bounds().count() != 3)
            refuse();
        selection.begin = trimmedText(value->at(low + 1));
        selection.final = trimmedText(value->at(low + 2));
        return selection;
    }
    if (markText.size() != 1 || markText[0] != ListMark)
        refuse();
    selection.isList = true;
    for (std::int32_t i = low + 1; i <= value->highBound(); ++i) {
        const Variant& row = value->at(i);
        if (!row.isArray() || row.dimensions() != 1 || row.bounds().count() < 1)
            refuse();
        std::string code = trimmedText(row.at(row.lowBound()));
        if (!code.empty())
            selection.codes.push_back(std::move(code));
    }
    // An empty list does not narrow: it reaches every institution.
    if (selection.codes.empty())
        selection.isList = false;
    return selection;
}

std::string scopeText(const erpdb::ProgramRights& rights)
{
    if (rights.scopeMode.empty() || rights.scopeMode == "0")
        return "every institution";
    return rights.scopeMode + " " + rights.scopeValues;
}

} // namespace

std::string programServerClass(std::string_view programCode)
{
    return std::string(programCode) + "S.Class1";
}

void checkSubmission(erpdb::Connection& connection, const JobConditions& job, const Variant& conditions)
{
    const std::string& user = job.userId;
    if (!erpdb::isActiveUser(connection, user))
        throw CallError("user " + user + " is not an active user of company database " + job.dbName);
    if (job.companyId.empty() || !erpdb::companyExists(connection, job.companyId))
        throw CallError("company \"" + job.companyId + "\" is not a company of database " + job.dbName);
    const std::optional<erpdb::ProgramRights> rights = erpdb::programRights(connection, user, job.programCode);
    if (!rights || platform::trimmed(rights->rights).empty())
        throw CallError("user " + user + " has no rights on program " + job.programCode);
    if (!job.serverClass.empty() && !platform::equalsNoCase(job.serverClass, programServerClass(job.programCode)))
        throw CallError("the server class " + job.serverClass + " is not program " + job.programCode + "'s own ("
                        + programServerClass(job.programCode) + ")");

    if (!platform::equalsNoCase(job.programCode, InstitutionListProgram))
        return;
    const auto outside =
        erpdb::institutionsOutsideScope(connection, chosenInstitutions(conditions),
                                        erpdb::DataScope::ofRights(rights->scopeMode, rights->scopeValues), NamedOutside);
    if (!outside.empty()) {
        std::string codes;
        for (const std::string& code : outside)
            codes += (codes.empty() ? "" : ", ") + code;
        throw CallError("the institution numbers reach institutions outside user " + user + "'s data scope ("
                        + scopeText(*rights) + "): " + codes + (outside.size() == NamedOutside ? ", ..." : ""));
    }
}

} // namespace corvane::appserver
