/*
 * Logs users in, checks session tokens and ends sessions kept in the server database. login asks
 * the throttle first, then reads the stored hash and verifies the password. On success it opens a
 * session whose random token is stored only as a SHA-256 hex digest. logout and sessionUserOf hash
 * the presented token the same way to find its row. Each database step uses a pooled lease and
 * discards it on DbError, so a failed connection does not go back to the pool.
 */
#include "appserver/sessions.h"

#include "erpdb/company_data.h"
#include "erpdb/server_records.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <stdexcept>

namespace corvane::appserver {

namespace {

// Lowercase, two characters per byte, high nibble first: the byte 0xA5 gives "a5".
std::string hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0xF];
    }
    return text;
}

std::int64_t now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

// A SHA-256 digest is 32 bytes, so the result is 64 hex characters. Sessions are stored and looked
// up by this value, never by the token itself.
std::string tokenHash(std::string_view token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, size);
}

namespace {

// The stored hash of the user, read on a connection that goes back to the pool before
// the slow hash starts, so that bad logins never hold connections others wait for.
std::optional<erpdb::StoredPassword> storedPasswordOf(ServerContext& context, std::string_view user)
{
    std::optional<erpdb::StoredPassword> stored;
    std::optional<std::string> modelHash;
    {
        auto lease = context.serverDatabase();
        try {
            stored = erpdb::activeUserPassword(lease.connection(), user);
            if (!stored && !context.passwordVerifier().hasStandIn())
                modelHash = erpdb::recentPasswordHash(lease.connection());
        } catch (const erpdb::DbError&) {
            lease.discard();
            throw;
        }
    }
    // Once per server: the stand-in for unknown users costs what a stored hash costs.
    if (!stored && !context.passwordVerifier().hasStandIn())
        context.passwordVerifier().prepareStandIn(modelHash);
    return stored;
}

IssuedSession openSession(ServerContext& context, std::string_view user)
{
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1)
        throw std::runtime_error("no random bytes for a session token");
    // Thirty-two random bytes give a 64-character token. Expiry is now plus 3600 times
    // sessionHours, so 12 hours gives now + 43200.
    IssuedSession session{hex(random, sizeof random), now() + std::int64_t{3600} * context.settings().sessionHours};
    auto lease = context.serverDatabase();
    try {
        erpdb::Connection& connection = lease.connection();
        erpdb::Transaction transaction(connection, erpdb::TransactionKind::ReadWrite);
        // All three steps share one transaction: expired rows go first, then the user keeps at
        // most max - 1 sessions, so inserting the new one reaches the maximum.
        erpdb::deleteExpiredSessions(connection, now());
        erpdb::trimUserSessions(connection, user, context.settings().maxSessionsPerUser - 1);
        erpdb::insertSession(connection, tokenHash(session.token), user, now(), session.expiresAt);
        transaction.commit();
        return session;
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

} // namespace

LoginAnswer login(ServerContext& context, std::string_view user, std::string_view password, std::string_view peer)
{
    LoginThrottle& throttle = context.loginThrottle();
    LoginAnswer answer;
    // The throttle is consulted before any database work, so a throttled caller costs no lookup
    // and no hash.
    if (const auto wait = throttle.admit(user, peer)) {
        answer.status = LoginAnswer::Status::Throttled;
        answer.retryAfterSeconds = wait->count();
        return answer;
    }
    bool accepted = false;
    bool mustChange = false;
    try {
        const auto stored = storedPasswordOf(context, user);
        mustChange = stored && stored->mustChange;
        accepted = context.passwordVerifier().verify(password, stored ? std::optional(stored->hash) : std::nullopt);
    } catch (...) {
        // An exception still ends the attempt with the throttle, counted as a failure, before it
        // is rethrown.
        throttle.finish(user, peer, false);
        throw;
    }
    throttle.finish(user, peer, accepted);
    if (!accepted)
        return answer;
    // The right password with mustChange set yields no session, only the MustChange status.
    if (mustChange) {
        answer.status = LoginAnswer::Status::MustChange;
        return answer;
    }
    answer.status = LoginAnswer::Status::Accepted;
    answer.session = openSession(context, user);
    return answer;
}

bool logout(ServerContext& context, std::string_view token)
{
    auto lease = context.serverDatabase();
    try {
        // Returns whether a session with this token's hash was deleted.
        return erpdb::deleteSession(lease.connection(), tokenHash(token));
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

std::optional<std::string> sessionUserOf(ServerContext& context, std::string_view token)
{
    auto lease = context.serverDatabase();
    try {
        // The current time is passed along with the hash to the session lookup.
        return erpdb::sessionUser(lease.connection(), tokenHash(token), now());
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

} // namespace corvane::appserver
