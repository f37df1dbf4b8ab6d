/*
 * Tracks failed logins per user and per peer address in two maps guarded by one mutex. admit asks
 * waitOf about both sides and refuses with the longer wait. Otherwise it counts the attempt as
 * being checked on both sides. The caller must call finish once for each admitted attempt. finish
 * releases that count and then either clears the user's failures or records a failure on both
 * sides, which may set a delay or a lock. When a map grows past TidyAbove entries, idle entries
 * are dropped before new ones are added.
 */
#include "appserver/login_throttle.h"

#include "appserver/server_log.h"

#include <algorithm>

namespace corvane::appserver {

namespace {

// Past this many remembered users or peers, the ones with nothing recent are dropped.
constexpr std::size_t TidyAbove = 10000;

} // namespace

LoginThrottle::LoginThrottle(Limits user, Limits peer, std::chrono::seconds firstDelay, std::chrono::seconds lockTime,
                             ServerLog& log)
    : m_user(user), m_peer(peer), m_firstDelay(firstDelay), m_lockTime(lockTime), m_log(log)
{
}

std::optional<std::chrono::seconds> LoginThrottle::waitOf(Table& table, std::string_view key, const Limits& limits,
                                                          std::chrono::steady_clock::time_point now)
{
    const auto found = table.find(key);
    if (found == table.end())
        return std::nullopt;
    Entry& entry = found->second;
    // Failures older than the lock time are forgotten here, before the block and the count are
    // judged.
    if (entry.failures > 0 && now - entry.lastFailure > m_lockTime)
        entry.failures = 0;
    if (entry.blockedUntil > now)
        return std::chrono::ceil<std::chrono::seconds>(entry.blockedUntil - now);
    // Attempts still being checked count as failures. Example: with lockAfter 10, 9 failures and
    // one attempt in flight, the next attempt is told to wait a second.
    if (entry.failures + entry.checking >= limits.lockAfter)
        return std::chrono::seconds(1);
    return std::nullopt;
}

std::optional<std::chrono::seconds> LoginThrottle::admit(std::string_view user, std::string_view peer)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    const auto userWait = waitOf(m_users, user, m_user, now);
    const auto peerWait = waitOf(m_peers, peer, m_peer, now);
    if (userWait || peerWait)
        return std::max(userWait.value_or(std::chrono::seconds(0)), peerWait.value_or(std::chrono::seconds(0)));
    if (m_users.size() > TidyAbove)
        forgetOld(m_users, now);
    if (m_peers.size() > TidyAbove)
        forgetOld(m_peers, now);
    // operator[] creates the entry on a user's or peer's first attempt.
    ++m_users[std::string(user)].checking;
    ++m_peers[std::string(peer)].checking;
    return std::nullopt;
}

void LoginThrottle::finish(std::string_view user, std::string_view peer, bool succeeded)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    Entry& userEntry = m_users[std::string(user)];
    Entry& peerEntry = m_peers[std::string(peer)];
    --userEntry.checking;
    --peerEntry.checking;
    // A success clears only the user's failures; the peer's failure count stays as it was.
    if (succeeded) {
        userEntry.failures = 0;
        return;
    }
    recordFailure(userEntry, m_user, "user " + std::string(user), now);
    recordFailure(peerEntry, m_peer, "peer " + std::string(peer), now);
}

void LoginThrottle::recordFailure(Entry& entry, const Limits& limits, std::string_view what,
                                  std::chrono::steady_clock::time_point now)
{
    ++entry.failures;
    entry.lastFailure = now;
    if (entry.failures >= limits.lockAfter) {
        entry.blockedUntil = now + m_lockTime;
        m_log.write("Login of " + std::string(what) + " locked for " + std::to_string(m_lockTime.count())
                    + " s after " + std::to_string(entry.failures) + " failed logins");
    } else if (entry.failures >= limits.delayAfter) {
        // Example with delayAfter 3 and a first delay of 2 s: the 3rd failure blocks for 2 s, the
        // 4th for 4 s and the 5th for 8 s. Each delay is capped at the lock time. The cap of 20
        // keeps the shift small.
        const int doublings = std::min(entry.failures - limits.delayAfter, 20);
        entry.blockedUntil = now + std::min<std::chrono::seconds>(m_firstDelay * (1ll << doublings), m_lockTime);
        m_log.write("Login of " + std::string(what) + " delayed after " + std::to_string(entry.failures)
                    + " failed logins");
    }
}

void LoginThrottle::forgetOld(Table& table, std::chrono::steady_clock::time_point now)
{
    std::erase_if(table, [&](const auto& item) {
        const Entry& entry = item.second;
        // An entry is dropped only when nothing is being checked, no block is pending and its last
        // failure is older than the lock time. An entry that never failed keeps a default
        // lastFailure, so it normally qualifies at once.
        return entry.checking == 0 && entry.blockedUntil <= now && now - entry.lastFailure > m_lockTime;
    });
}

} // namespace corvane::appserver
