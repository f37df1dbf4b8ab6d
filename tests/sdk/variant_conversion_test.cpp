#include <corvane/datetime.h>
#include <corvane/dispatch.h>
#include <corvane/variant.h>

#include <gtest/gtest.h>

#include <cmath>

using corvane::Variant;
using corvane::VariantError;

TEST(VariantConversion, ToInteger)
{
    struct {
        const char* desc;
        Variant value;
        // The rows show halves rounding to the even neighbour: text 2.5 gives 2, float 3.5 gives
        // 4.
        std::int64_t expected;
    } cases[] = {
        {"text of digits", "12", 12},
        {"text with blanks", " -7 ", -7},
        {"hexadecimal text", "$1F", 31},
        {"decimal text rounds half to even", "2.5", 2},
        {"true is -1", true, -1},
        {"false is 0", false, 0},
        {"empty is 0", Variant(), 0},
        {"float rounds half to even", 3.5, 4},
        {"wide text", u"42", 42},
        {"date-time is its day count", Variant::dateTime(45000.0), 45000},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.value.toInteger(), t.expected) << t.desc;
}

TEST(VariantConversion, ImpossibleConversionsRaise)
{
    struct {
        const char* desc;
        Variant value;
        bool isNumber; // a float can hold it, an integer cannot
    } cases[] = {
        {"text that is no number", "abc", false},
        {"empty text", "", false},
        {"null", Variant::null(), false},
        {"array", Variant::arrayOf({1}), false},
        {"number too large for an integer", "99999999999999999999999", true},
        {"infinite float", HUGE_VAL, true},
    };
    for (const auto& t : cases) {
        EXPECT_THROW(t.value.toInteger(), VariantError) << t.desc;
        if (!t.isNumber) {
            EXPECT_THROW(t.value.toDouble(), VariantError) << t.desc;
        }
    }
    // 1 << 40 fits an int64 but lies beyond the 32-bit range, so only the narrower conversion
    // fails.
    EXPECT_THROW(Variant(std::int64_t(1) << 40).toInt32(), VariantError);
    EXPECT_THROW(Variant("maybe").toBool(), VariantError);
    EXPECT_THROW(Variant("2024/13/40").toDateTime(), VariantError);
    EXPECT_THROW(Variant(1).toDispatch(), VariantError);
    try {
        (void)Variant("abc").toInteger();
    } catch (const VariantError& e) {
        // The message names the source kind with its value and the target kind.
        EXPECT_STREQ(e.what(), "cannot convert Text(\"abc\") to Integer");
    }
}

TEST(VariantConversion, ToTextAndBack)
{
    struct {
        const char* desc;
        Variant value;
        const char* text;
    } cases[] = {
        {"empty", Variant(), ""},
        {"null reads as empty text", Variant::null(), ""},
        {"true", true, "True"},
        {"integer", -12, "-12"},
        {"float", 0.1, "0.1"},
        {"large float", 1e20, "1E20"},
        {"small float", 1.5e-7, "1.5E-7"},
        {"date", Variant::dateTime(*corvane::encodeDate(2024, 3, 5)), "2024/03/05"},
        {"wide text", u"中文", "中文"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.value.toText(), t.text) << t.desc;
    EXPECT_EQ(Variant("中文").toWideText(), u"中文");
    EXPECT_EQ(Variant(7).toWideText(), u"7");
}

TEST(VariantConversion, ToBoolAndDouble)
{
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("false").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant(0).toBool());
    EXPECT_DOUBLE_EQ(Variant("1.25e2").toDouble(), 125.0);
    EXPECT_DOUBLE_EQ(Variant(true).toDouble(), -1.0);
}

TEST(VariantConversion, DateTimeIsDayCountFrom1899)
{
    EXPECT_EQ(*corvane::encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*corvane::encodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(*corvane::encodeDate(2024, 3, 5), 45356.0);
    // The fraction counts part of a day: .5 is twelve o'clock, .25 six o'clock.
    EXPECT_DOUBLE_EQ(Variant("2024/03/05 12:00").toDateTime(), 45356.5);
    EXPECT_DOUBLE_EQ(Variant("2024-03-05").toDateTime(), 45356.0);
    EXPECT_DOUBLE_EQ(Variant("45356.25").toDateTime(), 45356.25);
}

TEST(VariantAccess, TypedAccessorsDoNotConvert)
{
    const Variant text("12");
    // An as… accessor yields nothing unless the stored kind matches; text "12" is not read as an
    // integer.
    EXPECT_FALSE(text.asInteger());
    ASSERT_NE(text.asText(), nullptr);
    EXPECT_EQ(*text.asText(), "12");
    EXPECT_EQ(text.asWideText(), nullptr);
    EXPECT_EQ(Variant(5).asInteger(), 5);
    EXPECT_FALSE(Variant(5).asFloat());
    EXPECT_TRUE(Variant().isBlank());
    EXPECT_TRUE(Variant::null().isBlank());
    EXPECT_FALSE(Variant("").isBlank());
    EXPECT_TRUE(Variant(std::shared_ptr<corvane::Dispatch>()).isEmpty()) << "a null object is Empty";
}
