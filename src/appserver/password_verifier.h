#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::appserver {

/// Checks a password at login. For a user that is not known (or has no password) it
/// hashes against a stand-in hash of the same cost, so that a refusal takes as long
/// whether or not the user exists.
class PasswordVerifier {
public:
    /// Whether a stand-in hash is ready; prepareStandIn makes one.
    bool hasStandIn() const;
    /// Makes the stand-in with the cost of `modelHash` (a stored hash; the default cost
    /// when there is none or it cannot be read). Kept for the server's lifetime.
    void prepareStandIn(const std::optional<std::string>& modelHash);

    /// Compares against `storedHash`, or against the stand-in (always false) without one.
    bool verify(std::string_view password, const std::optional<std::string>& storedHash);

    /// How many logins were hashed against the stand-in.
    long standInHashes() const { return m_standInHashes.load(); }
    /// Called just before each hash; tests look at the server from there.
    void setBeforeHash(std::function<void()> hook);

private:
    mutable std::mutex m_mutex;
    std::string m_standIn;
    std::function<void()> m_beforeHash;
    std::atomic<long> m_standInHashes{0};
};

} // namespace corvane::appserver
