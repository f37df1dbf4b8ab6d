#pragma once

#include "shell/services/erp_databases.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/services_config.h"

#include <corvane/variant.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::shell {

/// What the manager and its service objects share: settings, the login, the open
/// databases, and the shell's hooks for help and the lookup dialogs.
struct ServicesContext {
    ServicesContext(ServicesConfig config, ManagerSession session);

    ServicesConfig config;
    ManagerSession session;
    ErpDatabases databases;
    /// Shows help: (subsystem code, help topic). Unset: help is not shown.
    std::function<void(const std::string& subsystem, const std::string& topic)> showHelp;
    /// The lookup, date and phrase dialogs; unattended (nothing chosen) until the shell's
    /// user interface sets its own.
    std::shared_ptr<LookupDialogs> dialogs;

    /// The database of the login (messages, system settings).
    erpdb::Database& sessionDatabase() { return databases.get(session.dbName); }
};

namespace detail {

/// The texts of a one-dimensional array of scalars, low bound to high bound; raises
/// DispatchError (naming `what`) for a value that is not such an array.
std::vector<std::string> scalarTexts(const Variant& value, std::string_view what);
/// A scalar as text; raises DispatchError for an array or an object.
std::string scalarText(const Variant& value, std::string_view what);
/// A 0-based array of texts (SQL NULL as Null).
Variant rowVariant(const std::vector<std::optional<std::string>>& row);

} // namespace detail

} // namespace corvane::shell
