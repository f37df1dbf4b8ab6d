#pragma once

#include <corvane/dispatch.h>

#include "erpdb/result_set.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::shell {

struct ServicesContext;

/// The manager's validator object ("VantorWorkCenter.Validator"):
///   ProductID, BaseLimited: properties the caller writes before every call;
///   CheckValue(table, kind, database, keys, out row) → true when the record with all
///     its keys exists; row := the record, a 0-based array of texts;
///   QueryData(table, kind, database, keys, out rows) → true when records exist whose
///     leading keys equal `keys` (all keys, fewer, or none); rows := a 0-based array of
///     records.
/// Record shapes by table and kind: erpdb/records.h. Keys are a one-dimensional array of
/// values, always bound as values. BaseLimited (erpdb::DataScope) narrows the
/// institutions (CMSMO) found, inside the scope granted to the session's user for
/// `program` (granted_scope.h). Not found: false and the out argument Empty. Unknown
/// table or kind, keys of the wrong shape or count, or a database that does not exist
/// raise DispatchError. Nothing is written.
class ValidatorObject : public DispatchObject {
public:
    ValidatorObject(std::shared_ptr<ServicesContext> context, std::string program);

    bool CheckValue(const Variant& table, const Variant& kind, const Variant& dbName, const Variant& keys,
                    Variant& row);
    bool QueryData(const Variant& table, const Variant& kind, const Variant& dbName, const Variant& keys,
                   Variant& rows);

    std::int32_t productId() const { return m_productId; }
    const std::string& baseLimited() const { return m_baseLimited; }

private:
    std::vector<erpdb::Row> find(const Variant& table, const Variant& kind, const Variant& dbName,
                                 const Variant& keys, bool allKeys);

    std::shared_ptr<ServicesContext> m_context;
    std::string m_program;
    std::int32_t m_productId = 0;
    std::string m_baseLimited;
};

} // namespace corvane::shell
