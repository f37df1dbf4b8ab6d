/*
 * Encodes text byte by byte for a URL query value, keeping only unreserved ASCII characters.
 */
#include "platform/percent_encoding.h"

namespace corvane::platform {

std::string percentEncoded(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            // High half then low half: a blank (0x20) gives "%20", and each byte of a multibyte
            // character is encoded on its own.
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

} // namespace corvane::platform
