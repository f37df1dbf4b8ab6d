/*
 * Scrambles and unscrambles stored setting texts. Encoding rotates each byte right by its position
 * from 1, mod 8, and writes it as two hex digits. Decoding reads the pairs back and rotates left
 * by the same amount. A decoding failure is reported to the alert log and turned into a marker
 * value instead of an exception.
 */
#include "config/setting_text.h"

#include "config/alert_log.h"
#include "platform/text.h"

#include <cstdint>

namespace corvane::config {

namespace {

std::uint8_t rotateRight(std::uint8_t value, unsigned bits)
{
    bits %= 8;
    return bits == 0 ? value : static_cast<std::uint8_t>((value >> bits) | (value << (8 - bits)));
}

std::uint8_t rotateLeft(std::uint8_t value, unsigned bits)
{
    bits %= 8;
    return bits == 0 ? value : static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}

} // namespace

std::string EncodeSettingText(std::string_view clearText)
{
    static constexpr char digits[] = "0123456789abcdef";
    const std::string_view text = clearText.empty() ? NoPasswordMarker : clearText;
    std::string result;
    result.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t code = rotateRight(static_cast<std::uint8_t>(text[i]), static_cast<unsigned>((i + 1) % 8));
        result += digits[code >> 4];
        result += digits[code & 0x0F];
    }
    return result;
}

namespace detail {

std::optional<std::string> decodeSettingText(std::string_view scrambled)
{
    std::string decoded;
    decoded.reserve(scrambled.size() / 2);
    // a counts pairs from 1, matching the encoder's i + 1. For example, pair "b0" at a = 1 is 0xb0
    // rotated left by 1, which is 0x61. An odd last character never forms a pair.
    for (std::size_t a = 1; 2 * a <= scrambled.size(); ++a) {
        const int high = platform::hexDigitValue(scrambled[2 * a - 2]);
        const int low = platform::hexDigitValue(scrambled[2 * a - 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(rotateLeft(static_cast<std::uint8_t>(high * 16 + low), static_cast<unsigned>(a % 8)));
    }
    // The marker decodes back to "", so an empty password and a clear text equal to the marker
    // both come back as "".
    if (decoded == NoPasswordMarker)
        return std::string();
    return decoded;
}

} // namespace detail

std::string DecodeSettingText(std::string_view scrambled)
{
    if (auto decoded = detail::decodeSettingText(scrambled))
        return std::move(*decoded);
    // The report names the failure only: neither the scrambled text nor a decoded part
    // of it may reach the log, since together they give the password away.
    const SettingTextError error("a scrambled setting text holds a pair that is not hexadecimal");
    WriteErrorReport(&error, EncodeSettingText("DecodeSQLSa"), "解析 Sa 时发生错误!");
    return std::string(PasswordErrorMarker);
}

} // namespace corvane::config
