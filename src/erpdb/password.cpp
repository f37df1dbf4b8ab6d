/*
 * Hashes and checks passwords with OpenSSL's PBKDF2-HMAC-SHA256, stored as a text of four
 * '$'-separated parts. hashPassword draws a fresh random salt on every call. verifyPassword and
 * passwordHashIterations share splitHash to read a stored text, and verifyPassword re-derives with
 * the stored salt and iterations before a constant-time compare.
 */
#include "erpdb/password.h"

#include "platform/base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace corvane::erpdb {

namespace {

constexpr std::string_view Scheme = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A stored hash with more work than this is refused rather than hanging a login.
constexpr int MaxIterations = 10000000;

// The salt or hash of a stored text: exactly `expected` bytes in strict base64.
bool unbase64(std::string_view text, std::vector<unsigned char>& out, std::size_t expected)
{
    const auto bytes = platform::base64Decode(text);
    if (!bytes || bytes->size() != expected)
        return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

std::string base64(const unsigned char* data, int size)
{
    return platform::base64Encode(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
}

// Writes HashBytes bytes to `hash` from a salt of SaltBytes bytes; true only when OpenSSL reports
// success.
bool derive(std::string_view password, const unsigned char* salt, int iterations, unsigned char* hash)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, SaltBytes, iterations,
                             EVP_sha256(), HashBytes, hash)
        == 1;
}

// The four parts of a stored hash and its iterations; false when it cannot be read.
bool splitHash(std::string_view storedHash, std::vector<std::string_view>& parts, int& iterations)
{
    // Splits on every '$', so "pbkdf2-sha256$600000$S$H" gives four parts. An extra '$' or an
    // empty field still counts as a part, and any count other than four is refused.
    std::size_t start = 0;
    for (;;) {
        const auto end = storedHash.find('$', start);
        parts.push_back(storedHash.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    // from_chars must consume the whole field, so "600000x" or "" is refused, as are 0 and
    // anything above MaxIterations.
    const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    return ec == std::errc() && end == parts[1].data() + parts[1].size() && iterations >= 1
           && iterations <= MaxIterations;
}

} // namespace

std::string hashPassword(std::string_view password, int iterations)
{
    // Out-of-range iterations throw std::invalid_argument; a failure of the random source or of
    // the derivation throws std::runtime_error.
    if (iterations < 1 || iterations > MaxIterations)
        throw std::invalid_argument("password hash iterations out of range");
    unsigned char salt[SaltBytes];
    unsigned char hash[HashBytes];
    if (RAND_bytes(salt, SaltBytes) != 1 || !derive(password, salt, iterations, hash))
        throw std::runtime_error("cannot hash a password (OpenSSL)");
    return std::string(Scheme) + "$" + std::to_string(iterations) + "$" + base64(salt, SaltBytes) + "$"
        + base64(hash, HashBytes);
}

bool verifyPassword(std::string_view password, std::string_view storedHash)
{
    std::vector<std::string_view> parts;
    int iterations = 0;
    if (!splitHash(storedHash, parts, iterations))
        return false;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // Salt and hash must decode to exactly 16 and 32 bytes; otherwise the stored text counts as
    // unreadable and the password as wrong.
    if (!unbase64(parts[2], salt, SaltBytes) || !unbase64(parts[3], expected, HashBytes))
        return false;
    unsigned char hash[HashBytes];
    if (!derive(password, salt.data(), iterations, hash))
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes first differ.
    return CRYPTO_memcmp(hash, expected.data(), HashBytes) == 0;
}

std::optional<int> passwordHashIterations(std::string_view storedHash)
{
    std::vector<std::string_view> parts;
    int iterations = 0;
    if (!splitHash(storedHash, parts, iterations))
        return std::nullopt;
    return iterations;
}

} // namespace corvane::erpdb
