/*
 * Hands out database connections by name, with one cap on how many are leased at once, and reuses
 * idle connections for each name. acquire() reserves a lease slot under the mutex, then takes an
 * idle connection or opens a new one. The Lease destructor rolls back any open transaction,
 * returns the connection to the idle list and frees the slot, waking one waiting acquire().
 */
#include "appserver/database_pool.h"

#include <algorithm>
#include <utility>

namespace corvane::appserver {

DatabasePool::DatabasePool(erpdb::ErpDbConfig config, std::size_t maxLeases)
    : m_config(std::move(config)), m_maxLeases(std::max<std::size_t>(maxLeases, 1))
{
}

DatabasePool::~DatabasePool() = default;

DatabasePool::Lease::Lease(DatabasePool& pool, std::unique_ptr<erpdb::Database> database)
    : m_pool(&pool), m_database(std::move(database))
{
}

DatabasePool::Lease::Lease(Lease&& other) noexcept
    : m_pool(std::exchange(other.m_pool, nullptr)), m_database(std::move(other.m_database))
{
}

void DatabasePool::Lease::discard()
{
    // With the connection gone, the destructor only frees the slot.
    m_database.reset();
}

DatabasePool::Lease::~Lease()
{
    if (!m_pool)
        return;
    if (m_database) {
        // A call that ended by an exception may leave its transaction open.
        try {
            if (m_database->connection().inTransaction())
                m_database->connection().rollback();
            m_pool->giveBack(std::move(m_database));
        } catch (...) {
            // A connection whose rollback or return failed is closed rather than reused.
            m_database.reset();
        }
    }
    m_pool->release();
}

DatabasePool::Lease DatabasePool::acquire(std::string_view name)
{
    std::unique_ptr<erpdb::Database> database;
    {
        std::unique_lock lock(m_mutex);
        m_returned.wait(lock, [&] { return m_leased < m_maxLeases; });
        // The slot is counted before opening, so concurrent calls cannot pass the cap while a
        // connection opens. A failed open gives the slot back below. The most recently returned
        // idle connection is reused first.
        ++m_leased;
        if (const auto found = m_idle.find(name); found != m_idle.end() && !found->second.empty()) {
            database = std::move(found->second.back());
            found->second.pop_back();
        }
    }
    if (!database) {
        // Opening happens outside the lock: it may wait for the server or a migration.
        try {
            database = erpdb::Database::open(m_config, name, erpdb::OpenMode::Existing);
        } catch (...) {
            release();
            throw;
        }
    }
    return Lease(*this, std::move(database));
}

std::size_t DatabasePool::leased() const
{
    const std::lock_guard lock(m_mutex);
    return m_leased;
}

void DatabasePool::giveBack(std::unique_ptr<erpdb::Database> database)
{
    const std::lock_guard lock(m_mutex);
    auto& idle = m_idle[database->name()];
    // Idle connections per name are capped at maxLeases; a surplus one is closed when database
    // goes out of scope.
    if (idle.size() < m_maxLeases)
        idle.push_back(std::move(database));
}

void DatabasePool::release()
{
    {
        const std::lock_guard lock(m_mutex);
        --m_leased;
    }
    // Notified after unlocking, so the woken waiter can take the mutex at once.
    m_returned.notify_one();
}

} // namespace corvane::appserver
