#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::appserver {

class ServerLog;

/// Slows down and then locks out guessing of passwords, per user and per peer address.
/// After `delayAfter` failed logins in a row each further attempt waits (is refused
/// unchecked) for the first delay after the last failure, doubled by each further one; after `lockAfter`
/// failures it is locked for the lock time. Failures older than the lock time are
/// forgotten, and a successful login clears its user's failures. Attempts still being
/// checked count as failures, so that a flood of parallel logins cannot pass the limit.
class LoginThrottle {
public:
    struct Limits {
        int delayAfter = 3;
        int lockAfter = 10;
    };

    LoginThrottle(Limits user, Limits peer, std::chrono::seconds firstDelay, std::chrono::seconds lockTime,
                  ServerLog& log);

    /// Nullopt when the attempt may be checked (it is then counted until finish is
    /// called), else how long the caller must wait.
    std::optional<std::chrono::seconds> admit(std::string_view user, std::string_view peer);
    void finish(std::string_view user, std::string_view peer, bool succeeded);

private:
    struct Entry {
        int failures = 0;
        int checking = 0;
        std::chrono::steady_clock::time_point lastFailure;
        std::chrono::steady_clock::time_point blockedUntil;
    };
    using Table = std::map<std::string, Entry, std::less<>>;

    std::optional<std::chrono::seconds> waitOf(Table& table, std::string_view key, const Limits& limits,
                                               std::chrono::steady_clock::time_point now);
    void recordFailure(Entry& entry, const Limits& limits, std::string_view what,
                       std::chrono::steady_clock::time_point now);
    void forgetOld(Table& table, std::chrono::steady_clock::time_point now);

    Limits m_user;
    Limits m_peer;
    std::chrono::seconds m_firstDelay;
    std::chrono::seconds m_lockTime;
    ServerLog& m_log;
    std::mutex m_mutex;
    Table m_users;
    Table m_peers;
};

} // namespace corvane::appserver
