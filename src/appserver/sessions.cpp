#include "appserver/sessions.h"

#include "erpdb/company_data.h"
#include "erpdb/server_records.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <stdexcept>

namespace corvane::appserver {

namespace {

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

std::string tokenHash(std::string_view token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, size);
}

std::optional<IssuedSession> login(ServerContext& context, std::string_view user, std::string_view password)
{
    auto lease = context.serverDatabase();
    try {
        erpdb::Connection& connection = lease.connection();
        // The slow hash is checked outside the write transaction, which would hold
        // every other writer of the database meanwhile.
        if (!erpdb::checkUserPassword(connection, user, password))
            return std::nullopt;
        unsigned char random[32];
        if (RAND_bytes(random, sizeof random) != 1)
            throw std::runtime_error("no random bytes for a session token");
        IssuedSession session{hex(random, sizeof random), now() + std::int64_t{3600} * context.settings().sessionHours};
        erpdb::Transaction transaction(connection, erpdb::TransactionKind::ReadWrite);
        erpdb::deleteExpiredSessions(connection, now());
        erpdb::insertSession(connection, tokenHash(session.token), user, now(), session.expiresAt);
        transaction.commit();
        return session;
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

std::optional<std::string> sessionUserOf(ServerContext& context, std::string_view token)
{
    auto lease = context.serverDatabase();
    try {
        return erpdb::sessionUser(lease.connection(), tokenHash(token), now());
    } catch (const erpdb::DbError&) {
        lease.discard();
        throw;
    }
}

} // namespace corvane::appserver
