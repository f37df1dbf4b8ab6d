#pragma once

#include <corvane/dispatch.h>

#include <memory>

namespace corvane::shell {

struct ServicesContext;

/// The manager's lookup window object ("VantorWorkCenter.F2Window"):
///   F2GetData(request) → the chosen rows (LookupData::answer) or Empty;
///   ShowInputDay([ROC calendar flag, base date, database]) → eight digits or "";
///   GetPhrase(user, database, window) → a phrase or "".
/// The dialogs themselves are the context's LookupDialogs. The rows offered lie inside
/// the data scope granted to the session's user for `program` (granted_scope.h).
class LookupWindowObject : public DispatchObject {
public:
    LookupWindowObject(std::shared_ptr<ServicesContext> context, std::string program);

    Variant F2GetData(const Variant& request);
    Variant ShowInputDay(const Variant& request);
    Variant GetPhrase(const Variant& userId, const Variant& dbName, const Variant& window);

private:
    std::shared_ptr<ServicesContext> m_context;
    std::string m_program;
};

} // namespace corvane::shell
