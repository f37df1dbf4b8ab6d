#pragma once

// Small text helpers shared by the environment routines; no other layer uses them.

#include "platform/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::module::detail {

/// Leading and trailing blanks and control characters (codes up to 32) removed.
std::string_view trimmed(std::string_view text);
using platform::equalsNoCase;
/// A whole text of decimal digits with an optional sign; nullopt for anything else,
/// including a number that does not fit in 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);
/// At most `count` UTF-8 characters from the start, never splitting a character.
std::string_view firstCharacters(std::string_view text, std::size_t count);

} // namespace corvane::module::detail
