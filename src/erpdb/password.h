#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::erpdb {

/// PBKDF2-HMAC-SHA256 iterations for stored passwords.
inline constexpr int DefaultPasswordIterations = 600000;

/// A salted slow hash: "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>",
/// 16 random bytes of salt, 32 bytes of hash.
std::string hashPassword(std::string_view password, int iterations = DefaultPasswordIterations);
/// Compares in constant time; false for a hash that cannot be read.
bool verifyPassword(std::string_view password, std::string_view storedHash);
/// The iterations of a stored hash; nullopt for a hash that cannot be read.
std::optional<int> passwordHashIterations(std::string_view storedHash);

} // namespace corvane::erpdb
