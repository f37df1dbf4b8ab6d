/*
 * Tests the platform code page converters. utf8ToCodePage and codePageToUtf8 go between UTF-8 and
 * a code page's bytes, decodeCodePage and encodeCodePage between those bytes and UTF-16, and
 * utf8ToUtf16 and utf16ToUtf8 between the two Unicode forms. Round-trip cases show encoding and
 * decoding agreeing on known byte strings. Malformed bytes and unsupported code pages give
 * std::nullopt. Characters the target code page lacks become '?', and malformed input between
 * UTF-8 and UTF-16 becomes U+FFFD. The last test runs conversions on four threads at once.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace platform = corvane::platform;

TEST(CodePage, RoundTripsRealBytes)
{
    // Each case is checked in three directions, so bytes must be exactly what encoding text gives,
    // not merely something that decodes to it.
    struct {
        const char* desc;
        int codePage;
        std::string text;  // UTF-8
        std::string bytes; // in the code page
    } cases[] = {
        {"GBK", 936, "中文", "\xD6\xD0\xCE\xC4"},
        {"GBK mixed with ASCII", 936, "A1 银行-", "A1 \xD2\xF8\xD0\xD0-"},
        {"GBK traditional form", 936, "銀", "\xE3\x79"},
        {"Big5", 950, "中文", "\xA4\xA4\xA4\xE5"},
        {"Big5 bank", 950, "銀行", "\xBB\xC8\xA6\xE6"},
        {"Big5 trail byte in ASCII range", 950, "許", "\xB3\x5C"},
        {"437 box drawing", 437, "ü╔═╗", "\x81\xC9\xCD\xBB"},
        {"UTF-8", 65001, "中文 €", "中文 €"},
        {"empty", 936, "", ""},
    };
    // The third check compares decodeCodePage with utf8ToUtf16 of the same text, so the UTF-16
    // path and the UTF-8 path must agree; the empty case expects empty results, not nullopt.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::utf8ToCodePage(c.text, c.codePage), c.bytes) << c.desc;
        EXPECT_EQ(platform::codePageToUtf8(c.bytes, c.codePage), c.text) << c.desc;
        EXPECT_EQ(platform::decodeCodePage(c.bytes, c.codePage), platform::utf8ToUtf16(c.text)) << c.desc;
    }
    // A scheme name holds at most 20 GBK bytes: ten Chinese characters.
    EXPECT_EQ(platform::utf8ToCodePage("中文中文中文中文中文", 936)->size(), 20u);
}

// A malformed part makes the whole input fail rather than giving a partial result: "A\xD6" gives
// nullopt although "A" alone would decode.
TEST(CodePage, InvalidBytesDoNotDecode)
{
    struct {
        const char* desc;
        int codePage;
        std::string bytes;
    } cases[] = {
        {"GBK lead byte at the end", 936, "A\xD6"},
        {"GBK lead byte with a bad trail", 936, "\xD6\x20"},
        {"GBK byte FF", 936, "\xFF"},
        {"Big5 lead byte at the end", 950, "\xA4"},
        {"Big5 bad trail byte", 950, "\xA4\x20"},
        {"UTF-8 cut off", 65001, "\xE4\xB8"},
        {"UTF-8 overlong", 65001, "\xC0\xAF"},
        {"UTF-8 surrogate", 65001, "\xED\xA0\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::decodeCodePage(c.bytes, c.codePage), std::nullopt) << c.desc;
        EXPECT_EQ(platform::codePageToUtf8(c.bytes, c.codePage), std::nullopt) << c.desc;
    }
    // Every byte is a character in 437.
    std::string all;
    // All 256 byte values in order; 437 decodes each to one UTF-16 unit, so the result has 256
    // units and encoding it gives back the same bytes.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const auto decoded = platform::decodeCodePage(all, 437);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), 256u);
    EXPECT_EQ(platform::encodeCodePage(*decoded, 437), all);
}

// Encoding replaces a character the code page cannot hold with '?' instead of failing; the emoji
// case shows that a surrogate pair counts as one character and gives a single '?'.
TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    struct {
        const char* desc;
        int codePage;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"Hangul in GBK", 936, u"a한b", "a?b"},
        {"emoji (surrogate pair) in GBK", 936, u"中\U0001F600文", "\xD6\xD0?\xCE\xC4"},
        {"simplified character in Big5", 950, u"银行", "?\xA6\xE6"},
        {"Chinese in 437", 437, u"x中文y", "x??y"},
        {"all unmappable", 437, u"中文", "??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::encodeCodePage(c.text, c.codePage), c.expected) << c.desc;

    // A lone surrogate is no character at all, so here encodeCodePage returns nullopt instead of
    // '?', and 65001 does so as well.
    EXPECT_EQ(platform::encodeCodePage(u"a\xD800" u"b", 936), std::nullopt) << "lone surrogate";
    EXPECT_EQ(platform::encodeCodePage(u"\xDC00", 65001), std::nullopt) << "lone low surrogate";
}

// Code pages other than these four are refused in both directions, even for plain ASCII "a".
TEST(CodePage, UnsupportedCodePages)
{
    for (const int codePage : {0, 1252, 932, -1}) {
        EXPECT_FALSE(platform::isSupportedCodePage(codePage)) << codePage;
        EXPECT_EQ(platform::decodeCodePage("a", codePage), std::nullopt) << codePage;
        EXPECT_EQ(platform::encodeCodePage(u"a", codePage), std::nullopt) << codePage;
    }
    for (const int codePage : {936, 950, 437, 65001})
        EXPECT_TRUE(platform::isSupportedCodePage(codePage)) << codePage;
}

// Unlike the code page functions, these two conversions never return nullopt; valid input
// round-trips, including an embedded NUL (hence the explicit length 3) and U+10FFFF.
TEST(CodePage, Utf8AndUtf16)
{
    struct {
        const char* desc;
        std::string utf8;
        std::u16string utf16;
    } valid[] = {
        {"ASCII", "abc", u"abc"},
        {"two, three and four bytes", "é中\U0001F600", u"é中\U0001F600"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : valid) {
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.utf16) << c.desc;
        EXPECT_EQ(platform::utf16ToUtf8(c.utf16), c.utf8) << c.desc;
    }

    // One U+FFFD for each maximal malformed part.
    struct {
        const char* desc;
        std::string utf8;
        std::u16string expected;
    } invalid[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut-off sequence", "a\xE4\xB8z", u"a\uFFFDz"},
        {"cut-off at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte FF", "\xFF" "a", u"\uFFFDa"},
        {"GBK bytes", "\xD6\xD0\xCE\xC4", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    // "a\xE4\xB8z" has E4 B8, the start of a three-byte sequence cut off by 'z', so the two bytes
    // form one part and give one U+FFFD; "\xC0\xAF" gives two, because C0 never starts a valid
    // sequence and each byte is its own part.
    for (const auto& c : invalid)
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.expected) << c.desc;

    // A lone surrogate on either side, or at the end, becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(platform::utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz") << "lone high surrogate";
    EXPECT_EQ(platform::utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD") << "lone low surrogate";
    EXPECT_EQ(platform::utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD") << "high surrogate at the end";
}

// Four threads, two per code page (odd t uses 936, even t 950), each run 2000 round trips, so
// conversions for different code pages happen at the same time; the counter is atomic because
// every thread increments it.
TEST(CodePage, ConvertersAreSafeOnSeveralThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            const int codePage = t % 2 ? 936 : 950;
            for (int i = 0; i < 2000; ++i) {
                const auto bytes = platform::utf8ToCodePage("中文", codePage);
                // A failure is a failed encoding, a round trip that differs, or "\xA4" alone
                // decoding to a value, which the test expects in neither code page.
                if (!bytes || platform::codePageToUtf8(*bytes, codePage) != "中文"
                    || platform::decodeCodePage("\xA4", codePage))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}
