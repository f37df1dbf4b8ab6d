#pragma once

#include "appserver/server_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::appserver {

/// A session token handed out at login: 32 random bytes in hex. The server keeps only
/// its SHA-256, with the user and the expiry, in the server database, so every server
/// sharing that database accepts it until it expires.
struct IssuedSession {
    std::string token;
    std::int64_t expiresAt = 0; ///< seconds since 1970
};

struct LoginAnswer {
    enum class Status {
        Accepted,
        Refused,   ///< a wrong password, an unknown or an inactive user (never said which)
        Throttled, ///< too many failed logins of the user or from the peer: not checked
        MustChange, ///< the right password, but set by an administrator: no session until changed
    };
    Status status = Status::Refused;
    IssuedSession session;           ///< when accepted
    std::int64_t retryAfterSeconds = 0; ///< when throttled
};

/// Checks the password against the user's stored hash, or an unknown user's against a
/// stand-in of the same cost. No database connection is held while hashing. `peer` is
/// the caller's address, whose failures the login throttle counts with the user's. A user
/// keeps at most MaxSessionsPerUser sessions: a further login ends the oldest.
LoginAnswer login(ServerContext& context, std::string_view user, std::string_view password, std::string_view peer);
/// Ends the session of a token; false when there was none.
bool logout(ServerContext& context, std::string_view token);
/// The user of a valid token.
std::optional<std::string> sessionUserOf(ServerContext& context, std::string_view token);
/// Hex SHA-256 of a token.
std::string tokenHash(std::string_view token);

} // namespace corvane::appserver
