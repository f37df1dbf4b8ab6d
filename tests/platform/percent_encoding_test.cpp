/*
 * Checks percentEncoded against a table. ASCII letters, digits and -._~ pass unchanged. Every
 * other byte, including NUL and each byte of a multi-byte UTF-8 character, becomes % followed by
 * two upper-case hexadecimal digits.
 */
#include "platform/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(PercentEncoding, OnlyUnreservedBytesStandAsTheyAre)
{
    const struct {
        const char* desc;
        std::string text;
        std::string encoded;
    } cases[] = {
        {"letters, digits and -._~", "Az09-._~", "Az09-._~"},
        {"what would end or split a query value", "A&B=C#D?E+F", "A%26B%3DC%23D%3FE%2BF"},
        {"blanks and quotes", " '\"", "%20%27%22"},
        {"separators", "a/b\\c", "a%2Fb%5Cc"},
        {"UTF-8 byte by byte, upper-case digits", "网", "%E7%BD%91"},
        {"control characters and NUL", std::string("\r\n\0", 3), "%0D%0A%00"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::percentEncoded(c.text), c.encoded) << c.desc;
}

} // namespace
} // namespace corvane
