/*
 * Exposes the validator dispatch object that scripts drive. A caller sets ProductID and
 * BaseLimited, then calls CheckValue or QueryData. Both pass their arguments to find, which uses
 * readArguments to turn them into texts and check the key count against the record kind. find then
 * runs erpdb::findRecords inside the scope granted to the session's user for the program, and
 * turns database errors into DispatchError. CheckValue requires the full key count and returns the
 * first row; QueryData accepts up to the full count and returns every row as an array.
 */
#include "shell/services/validator_object.h"

#include "shell/services/granted_scope.h"

#include "shell/services/services_context.h"

#include "erpdb/records.h"
#include "platform/text.h"

namespace corvane::shell {

namespace {

// The call's table, kind, database and keys, already turned into texts.
struct Lookup {
    std::string table;
    std::string kind;
    std::string dbName;
    std::vector<std::string> keys;
};

// allKeys demands exactly the kind's key count; otherwise up to that count is allowed. For a kind
// with 3 keys, 2 keys fail with "... takes 3 key(s), not 2" when allKeys is set and pass when it
// is not.
Lookup readArguments(const Variant& table, const Variant& kind, const Variant& dbName, const Variant& keys,
                     bool allKeys)
{
    Lookup lookup{detail::scalarText(table, "table code"), detail::scalarText(kind, "kind code"),
                  detail::scalarText(dbName, "database name"), detail::scalarTexts(keys, "keys")};
    std::size_t expected = 0;
    try {
        // An unknown table or kind is raised again as DispatchError, so the script caller gets a
        // dispatch failure rather than a database-layer exception.
        expected = erpdb::recordKeyCount(lookup.table, lookup.kind);
    } catch (const erpdb::UnknownRecordKind& error) {
        throw DispatchError(error.what());
    }
    if (allKeys ? lookup.keys.size() != expected : lookup.keys.size() > expected)
        throw DispatchError(lookup.table + " " + lookup.kind + " takes " + (allKeys ? "" : "at most ")
                            + std::to_string(expected) + " key(s), not " + std::to_string(lookup.keys.size()));
    return lookup;
}

} // namespace

ValidatorObject::ValidatorObject(std::shared_ptr<ServicesContext> context, std::string program)
    : DispatchObject("VantorWorkCenter.Validator"), m_context(std::move(context)), m_program(std::move(program))
{
    addProperty(
        "ProductID", [this] { return Variant(m_productId); },
        [this](const Variant& value) {
            try {
                // A value that will not convert to a 32-bit integer leaves m_productId unchanged
                // and is reported with the property's name in front.
                m_productId = value.toInt32();
            } catch (const VariantError& error) {
                throw DispatchError(std::string("ProductID: ") + error.what());
            }
        });
    addProperty(
        "BaseLimited", [this] { return Variant(m_baseLimited); },
        [this](const Variant& value) { m_baseLimited = detail::scalarText(value, "BaseLimited"); });
    addMethod("CheckValue", [this](std::vector<Variant>& args) {
        // The fifth argument is the out parameter; args is passed by reference, so CheckValue
        // writes into the caller's slot.
        expectArgs("CheckValue", args, 5);
        return Variant(CheckValue(args[0], args[1], args[2], args[3], args[4]));
    });
    addMethod("QueryData", [this](std::vector<Variant>& args) {
        expectArgs("QueryData", args, 5);
        return Variant(QueryData(args[0], args[1], args[2], args[3], args[4]));
    });
}

std::vector<erpdb::Row> ValidatorObject::find(const Variant& table, const Variant& kind, const Variant& dbName,
                                              const Variant& keys, bool allKeys)
{
    const Lookup lookup = readArguments(table, kind, dbName, keys, allKeys);
    auto& database = m_context->databases.get(lookup.dbName);
    std::vector<erpdb::Row> rows;
    try {
        // The granted scope is computed on every call, so a change to BaseLimited applies to the
        // next lookup.
        rows = erpdb::findRecords(
            database.connection(), lookup.table, lookup.kind, lookup.keys,
            grantedScope(database.connection(), m_context->session.userId, m_program, m_baseLimited));
    } catch (const erpdb::DbError& error) {
        throw DispatchError(error.what());
    }
    // Condition schemes are their creator's own: another user's read as missing.
    if (platform::equalsNoCase(lookup.table, "GENES"))
        std::erase_if(rows, [&](const erpdb::Row& row) {
            // A row is kept only when its second column is present, not NULL and equal to the
            // session user's id.
            return row.size() < 2 || !row[1] || *row[1] != m_context->session.userId;
        });
    return rows;
}

bool ValidatorObject::CheckValue(const Variant& table, const Variant& kind, const Variant& dbName,
                                 const Variant& keys, Variant& row)
{
    // Cleared before the lookup, so both "not found" and a raised error leave the out argument
    // Empty.
    row = Variant();
    const std::vector<erpdb::Row> found = find(table, kind, dbName, keys, true);
    if (found.empty())
        return false;
    // With several matching rows, only the first one returned by findRecords is handed back.
    row = detail::rowVariant(found.front());
    return true;
}

bool ValidatorObject::QueryData(const Variant& table, const Variant& kind, const Variant& dbName,
                                const Variant& keys, Variant& rows)
{
    // Cleared first for the same reason as in CheckValue.
    rows = Variant();
    const std::vector<erpdb::Row> found = find(table, kind, dbName, keys, false);
    if (found.empty())
        return false;
    std::vector<Variant> records;
    records.reserve(found.size());
    for (const auto& record : found)
        records.push_back(detail::rowVariant(record));
    // An array of arrays: each element is one record from rowVariant.
    rows = Variant::arrayOf(std::move(records));
    return true;
}

} // namespace corvane::shell
