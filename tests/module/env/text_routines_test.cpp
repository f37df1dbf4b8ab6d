/*
 * Table-driven tests of the text helpers: splitting on separators, replacing text, joining a
 * counted array into one wide string, button captions, strict number parsing, and small Variant
 * checks. Each table row carries a description that names its case when an expectation fails.
 */
#include "module/env/text_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace corvane::module {
namespace {

// Fields count from 1. An index of 0, a negative index or an index past the last field gives empty
// text. An empty separator makes the whole text a single field.
TEST(TextRoutinesTest, GetToken)
{
    struct {
        const char* desc;
        const char* text;
        const char* separator;
        int index;
        const char* want;
    } cases[] = {
        {"second field", "a;b;c", ";", 2, "b"},
        {"first field", "a;b;c", ";", 1, "a"},
        {"last field", "a;b;c", ";", 3, "c"},
        {"past the last field", "a;b;c", ";", 4, ""},
        {"trailing separator ends an empty field", "a;b;", ";", 3, ""},
        {"index 0", "a;b;c", ";", 0, ""},
        {"negative index", "a;b;c", ";", -1, ""},
        {"huge index", "a;b;c", ";", 2147483647, ""},
        {"separator of several characters", "a<>b<>c", "<>", 2, "b"},
        {"no separator in the text", "abc", ";", 1, "abc"},
        {"empty text", "", ";", 1, ""},
        {"empty separator", "abc", "", 1, "abc"},
        {"empty separator, second field", "abc", "", 2, ""},
        {"control character separator", "x\x03y\x03z", "\x03", 3, "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetToken(c.text, c.separator, c.index), c.want) << c.desc;
}

// Text that is not empty has one more field than it has separators, so ";;" has 3 fields. Empty
// text has none.
TEST(TextRoutinesTest, CountTokens)
{
    struct {
        const char* desc;
        const char* text;
        const char* separator;
        int want;
    } cases[] = {
        {"empty text", "", ";", 0},
        {"no separator", "abc", ";", 1},
        {"trailing separator", "a;b;", ";", 3},
        {"only separators", ";;", ";", 3},
        {"separator of several characters", "a<><>b", "<>", 3},
        {"empty separator", "abc", "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountTokens(c.text, c.separator), c.want) << c.desc;
}

// SplitFirst returns the part before the first separator and leaves the rest in its argument.
// Without a separator, the whole text is returned and the argument is emptied.
TEST(TextRoutinesTest, SplitFirst)
{
    struct {
        const char* desc;
        const char* text;
        const char* separator;
        const char* wantHead;
        const char* wantRest;
    } cases[] = {
        {"separator inside", "2024/3/1", "/", "2024", "3/1"},
        {"separator at the start", "/x", "/", "", "x"},
        {"separator at the end", "x/", "/", "x", ""},
        {"no separator", "2024", "/", "2024", ""},
        {"separator of several characters", "a--b--c", "--", "a", "b--c"},
        {"empty separator", "abc", "", "abc", ""},
        {"empty text", "", "/", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(SplitFirst(text, c.separator), c.wantHead) << c.desc;
        EXPECT_EQ(text, c.wantRest) << c.desc;
    }
}

// Replacement repeats until no occurrence is left: in "aabb", replacing "ab" with "a" gives "aab"
// and then "aa". When the new text holds the old one, as with "." and "..", each occurrence is
// replaced once. Texts equal when case is ignored replace nothing. Trimming removes blanks, tabs,
// CR and LF at both ends.
TEST(TextRoutinesTest, ReplaceAll)
{
    struct {
        const char* desc;
        const char* text;
        const char* oldText;
        const char* newText;
        bool trim;
        const char* want;
    } cases[] = {
        {"every occurrence", "a,b,c", ",", ";", false, "a;b;c"},
        {"case-sensitive search", "aAa", "a", "x", false, "xAx"},
        {"replacement makes a new occurrence", "aabb", "ab", "a", false, "aa"},
        {"doubled quotes collapse", "it''''s", "''", "'", false, "it's"},
        {"equal ignoring case replaces nothing", "Abc abc", "abc", "ABC", false, "Abc abc"},
        {"identical texts replace nothing", "abc", "b", "b", false, "abc"},
        {"empty old text replaces nothing", "abc", "", "x", false, "abc"},
        {"new text holding the old one: each replaced once", "a.b", ".", "..", false, "a..b"},
        {"trimmed", " \t a,b \r\n", ",", ";", true, "a;b"},
        {"not trimmed", " a ", ",", ";", false, " a "},
        {"deleting", "a b c", " ", "", false, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.oldText, c.newText, c.trim), c.want) << c.desc;
}

TEST(TextRoutinesTest, ReplaceAllEndsOnARewriteThatGrowsForever)
{
    // "ab" -> "bba" doubles the b's for every a: 40 a's would need 2^40 characters
    const std::string text = std::string(40, 'a') + "b";
    const std::string result = ReplaceAll(text, "ab", "bba", false);
    // 16u << 20 is 16,777,216 characters. The call must stop well short of the 2^40 characters the
    // full rewrite would need.
    EXPECT_LT(result.size(), 16u << 20);
}

// Element 0 holds the count n. The prefix, the count itself and elements 1 to n are each followed
// by \x03, and later elements are ignored. Narrow and wide elements both come out as UTF-16, and a
// count given as the text "1" works as well.
TEST(TextRoutinesTest, JoinCounted)
{
    const Variant counted = Variant::arrayOf({Variant(2), Variant("甲"), Variant(u"b"), Variant("unused")});
    EXPECT_EQ(JoinCounted("P", counted), u"P\x03" u"2\x03甲\x03" u"b\x03");
    EXPECT_EQ(JoinCounted("", Variant::arrayOf({Variant(0)})), u"\x03" u"0\x03");
    EXPECT_EQ(JoinCounted("P", Variant::arrayOf({Variant("1"), Variant(7)})), u"P\x03" u"1\x03" u"7\x03");

    // A count beyond the array, a count that is not a number, an array without element 0 and a
    // value that is not an array each give an empty result.
    struct {
        const char* desc;
        Variant value;
    } bad[] = {
        {"count past the high bound", Variant::arrayOf({Variant(5), Variant("a")})},
        {"huge count", Variant::arrayOf({Variant(std::int64_t(1) << 40), Variant("a")})},
        {"count that is not a number", Variant::arrayOf({Variant("x"), Variant("a")})},
        {"no element 0", Variant::arrayOf({Variant(1), Variant("a")}, 1)},
        {"not an array", Variant("text")},
    };
    for (const auto& c : bad)
        EXPECT_EQ(JoinCounted("P", c.value), u"") << c.desc;
}

// Only exact, case-sensitive names get a caption. Any other name, such as "retry", comes back
// unchanged.
TEST(TextRoutinesTest, ButtonCaption)
{
    struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"Yes", "是(&Y)"},       {"No", "否(&N)"},          {"OK", "确定"},          {"Cancel", "取消"},
        {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},     {"Ignore", "忽略(&I)"},  {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"},  {"Help", "帮助(&H)"},    {"retry", "retry"},
        {"Close", "Close"},      {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonCaption(c.name), c.want) << c.name;
}

// Only a decimal point is accepted, with blanks trimmed at both ends. A comma, hexadecimal, inf,
// nan, a value beyond a double and trailing junk all give the default, -1 here.
TEST(TextRoutinesTest, TextToFloatDef)
{
    struct {
        const char* desc;
        const char* text;
        double want;
    } cases[] = {
        {"integer", "42", 42},
        {"decimal point", "3.25", 3.25},
        {"negative", "-0.5", -0.5},
        {"plus sign", "+7", 7},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5},
        {"exponent", "1.5e3", 1500},
        {"negative exponent", "25E-1", 2.5},
        {"blanks around", "  12 ", 12},
        {"comma is no decimal point", "1,5", -1},
        {"empty", "", -1},
        {"letters", "abc", -1},
        {"trailing junk", "12abc", -1},
        {"exponent without digits", "1e", -1},
        {"hexadecimal", "0x1A", -1},
        {"infinity", "inf", -1},
        {"not a number", "nan", -1},
        {"beyond a double", "1e999", -1},
        {"sign only", "-", -1},
        {"point only", ".", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToFloatDef(c.text, -1), c.want) << c.desc;
}

TEST(TextRoutinesTest, SmallValueRoutines)
{
    EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
    EXPECT_FALSE(IsLoopbackAddress("127.0.0.2"));
    EXPECT_FALSE(IsLoopbackAddress("localhost"));
    EXPECT_FALSE(IsLoopbackAddress(" 127.0.0.1"));

    // Only an empty value and a null value are blank. An empty string and 0 are not.
    EXPECT_TRUE(VarIsBlank(Variant()));
    EXPECT_TRUE(VarIsBlank(Variant::null()));
    EXPECT_FALSE(VarIsBlank(Variant("")));
    EXPECT_FALSE(VarIsBlank(Variant(0)));

    EXPECT_EQ(VarIfThen(true, Variant("a"), Variant(1)), Variant("a"));
    EXPECT_EQ(VarIfThen(false, Variant("a"), Variant(1)), Variant(1));
}

} // namespace
} // namespace corvane::module
