/*
 * Hashes a file with OpenSSL's SHA-256, reading it in 64 KiB chunks, and returns the digest as
 * lower-case hex.
 */
#include "platform/file_hash.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace corvane::platform {

std::optional<std::string> sha256OfFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    char buffer[65536];
    // The final short read sets failbit but keeps its gcount, so its bytes are still hashed; only
    // bad() below marks a real read error.
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        return std::nullopt;
    static const char hex[] = "0123456789abcdef";
    std::string text;
    // Two hex digits per byte, high nibble first: 0xA7 gives "a7", and 32 bytes give 64 digits.
    for (unsigned int i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

} // namespace corvane::platform
