#pragma once

#include "erpdb/connection.h"
#include "erpdb/data_scope.h"

#include <string_view>

namespace corvane::shell {

/// The data scope a lookup or a record check of the session's user gets in a database.
/// The scope a form declares (its BaseLimited) is only a wish: it holds when it lies
/// inside what that database records for the user, so a form may narrow what its user
/// sees but never widen it.
///   - For a known program the record is the user's rights row of that program (else
///     the row for every program); a declared scope outside it gives way to the record.
///   - Without a program (a form running by itself) the declared scope holds when it
///     lies inside any of the user's rows; otherwise nothing is shown.
/// A user without rights, unknown or deactivated in that database sees nothing.
erpdb::DataScope grantedScope(erpdb::Connection& connection, std::string_view user, std::string_view program,
                              std::string_view declared);

} // namespace corvane::shell
