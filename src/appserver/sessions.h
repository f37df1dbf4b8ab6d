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

/// Checks the password against the user's stored hash; nullopt for a wrong password,
/// an unknown or an inactive user (the caller learns nothing about which).
std::optional<IssuedSession> login(ServerContext& context, std::string_view user, std::string_view password);
/// The user of a valid token.
std::optional<std::string> sessionUserOf(ServerContext& context, std::string_view token);
/// Hex SHA-256 of a token.
std::string tokenHash(std::string_view token);

} // namespace corvane::appserver
