/*
 * Converts bytes to and from standard base64 text. The encoder takes three bytes at a time as one
 * 24-bit number and writes four 6-bit digits, padding a one- or two-byte tail with "=". The
 * decoder reverses this four characters at a time and refuses any text the encoder could not have
 * produced.
 */
#include "platform/base64.h"

#include <cstdint>

namespace corvane::platform {

namespace {

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse lookup of the alphabet; -1 marks any character outside it, and one such character makes
// the decoder reject the whole text.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Goes through unsigned char so that bytes above 0x7F do not sign-extend into the high bits of
    // the 24-bit number.
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += Base64Alphabet[(n >> shift) & 0x3F];
    }
    // A one-byte tail gives two digits and "=="; e.g. "M" (77) gives digits 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        const std::uint32_t n = at(i) << 16;
        out += Base64Alphabet[(n >> 18) & 0x3F];
        out += Base64Alphabet[(n >> 12) & 0x3F];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t n = (at(i) << 16) | (at(i + 1) << 8);
        out += Base64Alphabet[(n >> 18) & 0x3F];
        out += Base64Alphabet[(n >> 12) & 0x3F];
        out += Base64Alphabet[(n >> 6) & 0x3F];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding is accepted only in the last quartet and only in its third and fourth
            // places; a data character after an "=" is refused below.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0)
                return std::nullopt;
            v[k] = base64Value(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12)
                                | (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // Bits that a padded quartet cannot carry must be zero, so each byte string has exactly
        // one encoding: "TR==" leaves 17<<12 in the low 16 bits and is refused.
        if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0))
            return std::nullopt;
        out += static_cast<char>((n >> 16) & 0xFF);
        if (padding < 2)
            out += static_cast<char>((n >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

} // namespace corvane::platform
