/*
 * ASCII-only case mapping and comparison, two trimming rules, splitting, markup escaping and two
 * whole-number readers, all free functions without shared state. parseDecimal and parseInteger
 * both take the sign off with takeSign and give the remaining digits to signedMagnitude, which
 * checks the 64-bit range for both; they differ only in what they accept around and before the
 * digits.
 */
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace corvane::platform {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

std::string uppered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upperAscii);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The size test comes first, so std::equal, which walks only a, never reads past the end of b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        // With no separator left, substr(0, npos) takes the rest, so an empty text gives one empty
        // piece and "a;" gives "a" and "".
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

std::string_view trimmedControls(std::string_view text)
{
    // The cast makes bytes from 0x80 up count as above a space, so UTF-8 characters at the ends
    // are kept.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// The digits of one base with the sign already taken off, within 64 bits.
std::optional<std::int64_t> signedMagnitude(std::string_view digits, int base, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    // from_chars into an unsigned value accepts no sign and no "0x" and fails past 64 bits; the
    // end check refuses trailing characters such as "12a".
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A negative number may reach one past the positive limit: "-9223372036854775808" has
    // magnitude 2^63.
    if (magnitude > limit + (negative ? 1 : 0))
        return std::nullopt;
    if (negative)
        return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// Takes a leading "+" or "-" off; true for "-".
bool takeSign(std::string_view& text)
{
    if (text.empty() || (text.front() != '-' && text.front() != '+'))
        return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

} // namespace

std::optional<std::int64_t> parseDecimal(std::string_view text)
{
    const bool negative = takeSign(text);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return signedMagnitude(text, 10, negative);
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimmed(text);
    const bool negative = takeSign(text);
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    return signedMagnitude(text, base, negative);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string escapeMarkup(std::string_view text)
{
    std::string out;
    // The input size is the least the result can need; each special character adds more, "a<b"
    // becoming "a&lt;b".
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace corvane::platform
