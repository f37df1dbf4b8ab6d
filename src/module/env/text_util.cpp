/*
 * Helpers for the environment routines. They trim bytes up to the space code, parse a signed
 * 64-bit integer strictly, and take a UTF-8 prefix that stops on character boundaries.
 */
#include "module/env/text_util.h"
#include "platform/text.h"

#include <charconv>

namespace corvane::module::detail {

std::string_view trimmed(std::string_view text)
{
    // Bytes are compared as unsigned, so UTF-8 bytes (128 and above) are never trimmed.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Every byte after the optional sign must be a digit, so "12 " or "-+3" gives nullopt.
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t maxPositive = static_cast<std::uint64_t>(INT64_MAX);
    if (!negative)
        return magnitude <= maxPositive ? std::optional<std::int64_t>(static_cast<std::int64_t>(magnitude)) : std::nullopt;
    // The magnitude is read unsigned so that -9223372036854775808 fits: it equals maxPositive + 1
    // and becomes INT64_MIN directly, since negating it as int64 would overflow.
    if (magnitude > maxPositive + 1)
        return std::nullopt;
    return magnitude == maxPositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
}

std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    // Each step takes one lead byte and any 10xxxxxx continuation bytes after it; count 2 on "aé"
    // returns all three bytes.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
        ++pos;
        // skip continuation bytes of the same character
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return text.substr(0, pos);
}

} // namespace corvane::module::detail
