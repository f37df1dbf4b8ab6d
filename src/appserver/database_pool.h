#pragma once

#include "erpdb/database.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::appserver {

/// Open company databases, each connection used by one call at a time. A call leases a
/// connection, and gives it back when it ends; one that saw a database failure is
/// closed instead, so that a broken connection is never handed out again. At most
/// `maxLeases` connections are leased at once; further calls wait for one.
class DatabasePool {
public:
    DatabasePool(erpdb::ErpDbConfig config, std::size_t maxLeases);
    ~DatabasePool();
    DatabasePool(const DatabasePool&) = delete;
    DatabasePool& operator=(const DatabasePool&) = delete;

    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<erpdb::Database> database);
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        erpdb::Database& database() { return *m_database; }
        erpdb::Connection& connection() { return m_database->connection(); }
        /// Closes the connection instead of returning it.
        void discard();

    private:
        DatabasePool* m_pool;
        std::unique_ptr<erpdb::Database> m_database;
    };

    /// A connection to an existing database (never creates one): raises
    /// erpdb::NoSuchDatabase, erpdb::InvalidDbName or erpdb::DbError.
    Lease acquire(std::string_view name);
    const erpdb::ErpDbConfig& config() const { return m_config; }
    /// How many connections are leased right now.
    std::size_t leased() const;

private:
    void giveBack(std::unique_ptr<erpdb::Database> database);
    void release();

    erpdb::ErpDbConfig m_config;
    std::size_t m_maxLeases;
    std::size_t m_leased = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_returned;
    std::map<std::string, std::vector<std::unique_ptr<erpdb::Database>>, std::less<>> m_idle;
};

} // namespace corvane::appserver
