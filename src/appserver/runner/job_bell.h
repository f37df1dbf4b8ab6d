#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace corvane::appserver {

/// Rung when a job is stored or a run is asked for, so that the runner of the same
/// process starts it at once instead of at its next look.
class JobBell {
public:
    void ring()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_rings;
        }
        m_rung.notify_all();
    }

    /// Waits until the bell rings after `seen` (a value rings() gave) or the time is up;
    /// returns the rings counted so far.
    std::uint64_t waitAfter(std::uint64_t seen, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_rung.wait_for(lock, timeout, [&] { return m_rings != seen; });
        return m_rings;
    }

    std::uint64_t rings() const
    {
        const std::lock_guard lock(m_mutex);
        return m_rings;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_rung;
    std::uint64_t m_rings = 0;
};

} // namespace corvane::appserver
