#pragma once

#include "appserver/database_pool.h"

#include <type_traits>

namespace corvane::appserver {

/// Runs `body` on a leased connection inside one transaction, committed when the body
/// returns; a database failure closes the connection instead of pooling it again.
template<typename Body>
auto inTransaction(DatabasePool::Lease lease, erpdb::TransactionKind kind, Body body)
{
    try {
        erpdb::Transaction transaction(lease.connection(), kind);
        if constexpr (std::is_void_v<decltype(body(lease.connection()))>) {
            body(lease.connection());
            transaction.commit();
        } else {
            auto result = body(lease.connection());
            transaction.commit();
            return result;
        }
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

} // namespace corvane::appserver
