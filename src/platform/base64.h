#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::platform {

/// Standard base64 (RFC 4648, "+" and "/"), padded with "=".
std::string base64Encode(std::string_view bytes);
/// Strict: padded to a multiple of four, no blanks, no other characters, unused bits
/// zero; nullopt for anything else.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace corvane::platform
