/*
 * Computes the data scope a user may query: the form's declared scope is parsed, then kept only
 * when it lies within what the connection's rights rows record for the user, and otherwise falls
 * back to the recorded scope or to no data.
 */
#include "shell/services/granted_scope.h"

#include "erpdb/server_records.h"

#include <algorithm>

namespace corvane::shell {

namespace {

erpdb::DataScope recorded(const erpdb::ProgramRights& rights)
{
    return erpdb::DataScope::ofRights(rights.scopeMode, rights.scopeValues);
}

} // namespace

erpdb::DataScope grantedScope(erpdb::Connection& connection, std::string_view user, std::string_view program,
                              std::string_view declared)
{
    // The wish is parsed before any check, so both branches compare the same scope against the
    // recorded ones.
    const erpdb::DataScope wish = erpdb::DataScope::parse(declared);
    if (!program.empty()) {
        if (!erpdb::isActiveUser(connection, user))
            return erpdb::DataScope::nothing();
        const auto rights = erpdb::programRights(connection, user, program);
        if (!rights)
            return erpdb::DataScope::nothing();
        const erpdb::DataScope record = recorded(*rights);
        // A wish wider than the record does not fail: the recorded row is returned instead, so the
        // result never exceeds the record.
        return wish.within(record) ? wish : record;
    }
    // With no program, the wish must fit inside at least one row; an empty list of rows yields
    // nothing.
    const auto rows = erpdb::allProgramRights(connection, user);
    const bool inside = std::any_of(rows.begin(), rows.end(),
                                    [&](const erpdb::ProgramRights& rights) { return wish.within(recorded(rights)); });
    return inside ? wish : erpdb::DataScope::nothing();
}

} // namespace corvane::shell
