/*
 * Checks login passwords with erpdb's hashing; with no stored hash, verify hashes against
 * m_standIn so that a refusal takes about as long. m_standIn is made once, by prepareStandIn or
 * lazily in verify; verify copies it and the hook under m_mutex and hashes outside the lock.
 */
#include "appserver/password_verifier.h"

#include "erpdb/password.h"

namespace corvane::appserver {

bool PasswordVerifier::hasStandIn() const
{
    const std::lock_guard lock(m_mutex);
    return !m_standIn.empty();
}

void PasswordVerifier::prepareStandIn(const std::optional<std::string>& modelHash)
{
    const auto iterations = modelHash ? erpdb::passwordHashIterations(*modelHash) : std::nullopt;
    // A password nobody types: the stand-in only costs time, it never matches.
    std::string standIn =
        erpdb::hashPassword("\x01 stand-in \x01", iterations.value_or(erpdb::DefaultPasswordIterations));
    const std::lock_guard lock(m_mutex);
    // Only the first hash is kept, so concurrent or later calls cannot change its cost.
    if (m_standIn.empty())
        m_standIn = std::move(standIn);
}

bool PasswordVerifier::verify(std::string_view password, const std::optional<std::string>& storedHash)
{
    std::string standIn;
    std::function<void()> beforeHash;
    {
        const std::lock_guard lock(m_mutex);
        standIn = m_standIn;
        beforeHash = m_beforeHash;
    }
    if (beforeHash)
        beforeHash();
    if (storedHash)
        return erpdb::verifyPassword(password, *storedHash);
    ++m_standInHashes;
    if (standIn.empty()) {
        prepareStandIn(std::nullopt);
        const std::lock_guard lock(m_mutex);
        standIn = m_standIn;
    }
    // The result is dropped: this call only spends the hashing time.
    erpdb::verifyPassword(password, standIn);
    return false;
}

void PasswordVerifier::setBeforeHash(std::function<void()> hook)
{
    const std::lock_guard lock(m_mutex);
    m_beforeHash = std::move(hook);
}

} // namespace corvane::appserver
