// The one home of the small text helpers: names without case, the two trimming rules,
// the two number rules, UTF-8 checks and base64.
#include "platform/base64.h"
#include "platform/text.h"
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace corvane {
namespace {

// equalsNoCase folds only ASCII letters. "Ä" and "ä" are different UTF-8 byte sequences, so they
// stay unequal. uppered and lowered change only ASCII letters as well.
TEST(Text, NamesCompareWithoutCaseForAsciiOnly)
{
    EXPECT_TRUE(platform::equalsNoCase("ReportCounterS.dmReportCounter", "REPORTCOUNTERS.DMREPORTCOUNTER"));
    EXPECT_FALSE(platform::equalsNoCase("edDate", "edDate1"));
    EXPECT_FALSE(platform::equalsNoCase("Ä", "ä")) << "other bytes compare exactly";
    EXPECT_EQ(platform::uppered("banklistC.so"), "BANKLISTC.SO");
    EXPECT_EQ(platform::lowered("TfrmBaseGene"), "tfrmbasegene");
}

TEST(Text, TwoRulesOfTrimming)
{
    // The literals "\x04" and "1001" below are written apart because a hex escape takes every hex
    // digit that follows, so "\x041001" would be one out-of-range escape.
    const struct {
        const char* desc;
        std::string text;
        std::string blanks;   // trimmed
        std::string controls; // trimmedControls
    } cases[] = {
        {"spaces and tabs", " \t a b \t ", "a b", "a b"},
        {"line ends", "\r\n796\r\n", "796", "796"},
        {"control characters stay for the blank rule", "\x04" "1001\x03", "\x04" "1001\x03", "1001"},
        {"nothing but blanks", " \t\r\n\v\f", "", ""},
        {"empty", "", "", ""},
        {"inner blanks stay", "条件 方案", "条件 方案", "条件 方案"},
    };
    // trimmed removes only the blank characters space, tab, CR, LF, VT and FF from both ends.
    // trimmedControls also removes other control bytes such as 0x03 and 0x04. Neither one touches
    // blanks between words.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::trimmed(c.text), c.blanks) << c.desc;
        EXPECT_EQ(platform::trimmedControls(c.text), c.controls) << c.desc;
    }
}

TEST(Text, TwoRulesOfReadingANumber)
{
    using Number = std::optional<std::int64_t>;
    const struct {
        const char* desc;
        const char* text;
        Number integer; // parseInteger: blanks, sign, decimal or $/0x hexadecimal
        Number decimal; // parseDecimal: sign and decimal digits only
    } cases[] = {
        {"plain", "42", 42, 42},
        {"signs", "-7", -7, -7},
        {"plus", "+7", 7, 7},
        {"blanks around", " 42 ", 42, std::nullopt},
        {"hexadecimal with $", "$1F", 31, std::nullopt},
        {"hexadecimal with 0x", "-0x10", -16, std::nullopt},
        {"two signs", "--1", std::nullopt, std::nullopt},
        {"letters after", "12ab", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
        {"sign alone", "-", std::nullopt, std::nullopt},
        {"lowest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min(),
         std::numeric_limits<std::int64_t>::min()},
        {"past 64 bits", "9223372036854775808", std::nullopt, std::nullopt},
    };
    // "$1F" reads as 1*16 + 15 = 31. The 19-digit magnitude 9223372036854775808 fits in 64 bits
    // only when it is negative, so the same digits without a sign overflow and give nullopt under
    // both rules.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::parseInteger(c.text), c.integer) << c.desc;
        EXPECT_EQ(platform::parseDecimal(c.text), c.decimal) << c.desc;
    }
}

TEST(Text, Utf8IsCheckedAndCutWhole)
{
    const struct {
        const char* desc;
        std::string text;
        bool valid;
    } cases[] = {
        {"ASCII", "BANKLIST", true},
        {"Chinese", "金融机构", true},
        {"a replacement character itself", "\xEF\xBF\xBD", true},
        {"a lone continuation byte", "a\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE9\x87", false},
        {"a lone byte 0xFF", "\xFF", false},
    };
    // Invalid UTF-8 covers overlong forms, surrogates, code points above U+10FFFF, a sequence cut
    // short, stray continuation bytes and 0xFF. U+FFFD written out in UTF-8 is itself valid.
    for (const auto& c : cases)
        EXPECT_EQ(platform::isValidUtf8(c.text), c.valid) << c.desc;
    // utf8Prefix counts characters, and utf8PrefixOfSize counts bytes. Each of these characters
    // takes 3 bytes, so 7 bytes hold two whole characters (6 bytes) and never part of a third. In
    // "a金", 2 bytes hold only the 1-byte 'a'.
    EXPECT_EQ(platform::utf8Prefix("金融机构", 2), "金融");
    EXPECT_EQ(platform::utf8Prefix("ab", 5), "ab");
    EXPECT_EQ(platform::utf8PrefixOfSize("金融机构", 7), "金融") << "a character that does not fit whole is left out";
    EXPECT_EQ(platform::utf8PrefixOfSize("金融机构", 6), "金融");
    EXPECT_EQ(platform::utf8PrefixOfSize("a金", 2), "a");
    EXPECT_EQ(platform::utf8PrefixOfSize("ab", 5), "ab");
    EXPECT_EQ(platform::utf8PrefixOfSize("ab", 0), "");
    std::u16string units;
    platform::appendUtf16(units, U'\U0001F600');
    EXPECT_EQ(units, u"\U0001F600");
    EXPECT_EQ(platform::utf16ToUtf8(units), "\xF0\x9F\x98\x80");
}

TEST(Text, Base64IsStrict)
{
    // Inputs of 0 to 4 bytes cover each padding case. The last one adds NUL and 0xFF bytes, which
    // must survive the round trip.
    for (const std::string& bytes : std::initializer_list<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xFF\x10", 3)})
        EXPECT_EQ(platform::base64Decode(platform::base64Encode(bytes)), bytes) << bytes;
    // Six input bytes make exactly eight characters, so no padding is needed.
    EXPECT_EQ(platform::base64Encode("foobar"), "Zm9vYmFy");
    const struct {
        const char* desc;
        const char* text;
    } refused[] = {
        {"not a multiple of four", "Zm9"},
        {"a blank", "Zm9v YmFy"},
        {"padding inside", "Zg==Zm9v"},
        {"unused bits set", "Zh=="},
        {"another alphabet", "Zm9v-_8="},
    };
    // Each text is refused as a whole, not repaired or skipped over. "Zh==" has non-zero bits in
    // the part of its last character that no output byte uses, and "-" and "_" belong to the
    // URL-safe alphabet, not the standard one.
    for (const auto& r : refused)
        EXPECT_EQ(platform::base64Decode(r.text), std::nullopt) << r.desc;
}

} // namespace
} // namespace corvane
