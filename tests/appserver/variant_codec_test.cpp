// The text form of a Variant: every kind and every bound survive, and no text crashes
// the reader.
#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;

class Probe : public DispatchObject {
public:
    Probe() : DispatchObject("Probe") {}
};

TEST(VariantCodecTest, EveryKindAndBoundSurvives)
{
    // A 2×3 array whose first dimension runs from 1 to 2 and second from 0 to 2; each cell gets
    // i*10+j, e.g. at(2,1) is 21, so a round trip that shifted a bound or swapped the dimensions
    // would change some cell.
    Variant grid = Variant::array({{1, 2}, {0, 2}});
    for (int i = 1; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            grid.at(i, j) = Variant(i * 10 + j);
    // The cases reach each kind's edges: -9007199254740993 is one past -2^53 and so has no exact
    // double, -0.0 and infinity have no plain JSON number, and the texts hold control bytes, bytes
    // that are not UTF-8 and a lone UTF-16 surrogate.
    struct {
        const char* desc;
        Variant value;
    } cases[] = {
        {"empty", Variant()},
        {"null", Variant::null()},
        {"bool", Variant(true)},
        {"integer", Variant(std::int64_t{-9007199254740993})},
        {"largest integer", Variant(std::numeric_limits<std::int64_t>::max())},
        {"float with no fraction", Variant(2.0)},
        {"negative zero", Variant(-0.0)},
        {"float", Variant(0.1)},
        {"infinity", Variant(-std::numeric_limits<double>::infinity())},
        {"date-time", Variant::dateTime(45427.5)},
        {"text", Variant("金融机构\r\n\"q\"\x01")},
        {"text that is not UTF-8", Variant(std::string("\xb2\xe2\xca\xd4", 4))},
        {"wide text", Variant(u"制表日期 \U0001F600")},
        {"wide text with a lone surrogate", Variant(std::u16string{u'a', char16_t(0xD800), u'b'})},
        {"1-based array", Variant::arrayOf({1, "two", Variant::null()}, 1)},
        {"empty array", Variant::array({{5, 4}})},
        {"two dimensions", grid},
        {"panel value", Variant::arrayOf({Variant(u"\x05"), Variant::arrayOf({"B001", "x"}), Variant::arrayOf({"B002", ""})})},
    };
    for (const auto& c : cases) {
        // Three checks per case: the kind survives, writing the value read back yields the very
        // same text, and the two values compare equal.
        const std::string text = variantToJson(c.value);
        const Variant back = variantFromJson(text);
        EXPECT_EQ(back.kind(), c.value.kind()) << c.desc << ": " << text;
        EXPECT_EQ(variantToJson(back), text) << c.desc;
        // NaN never equals itself, so a NaN would fail the equality check even when it survived;
        // it is checked on its own below.
        if (c.value.kind() != Variant::Kind::Float || !std::isnan(*c.value.asFloat())) {
            EXPECT_EQ(back, c.value) << c.desc << ": " << text;
        }
    }
    // -0.0 == 0.0 holds, so the equality above cannot tell the signs apart; signbit confirms that
    // the negative zero came back.
    EXPECT_TRUE(std::signbit(*variantFromJson(variantToJson(Variant(-0.0))).asFloat()));
    const Variant nan = variantFromJson(variantToJson(Variant(std::nan(""))));
    EXPECT_TRUE(nan.asFloat() && std::isnan(*nan.asFloat()));
}

TEST(VariantCodecTest, TheTextIsReadable)
{
    // Arrays are written as an object of bounds and items, a float keeps its .0 so 1.0 is not read
    // back as the integer 1, and wide text and empty take tagged objects.
    EXPECT_EQ(variantToJson(Variant::arrayOf({Variant("BANKLIST"), Variant(14), Variant(1.0), Variant(u"R"), Variant()}, 1)),
              R"({"bounds":[[1,5]],"items":["BANKLIST",14,1.0,{"wide":"R"},{"empty":true}]})");
    EXPECT_EQ(variantToJson(Variant::dateTime(45427.5)), R"({"date":45427.5})");
    // The reader skips whitespace around every token and accepts the keys in any order; bounds
    // [[0,1]] equal those that Variant::arrayOf({1, 2}) gets.
    EXPECT_EQ(variantFromJson(" {\"items\" : [ 1 , 2 ] , \"bounds\" : [ [ 0 , 1 ] ] } "), Variant::arrayOf({1, 2}));
}

TEST(VariantCodecTest, RefusesWhatHasNoTextForm)
{
    // An object reference has no text form, so writing one throws instead of dropping it.
    EXPECT_THROW(variantToJson(Variant(std::shared_ptr<Dispatch>(std::make_shared<Probe>()))), VariantCodecError);
    Variant deep("x");
    // Five wraps put "x" under five levels of arrays.
    for (int i = 0; i < 5; ++i)
        deep = Variant::arrayOf({deep});
    // The second argument caps the array depth: a depth equal to the cap is written, one level
    // past it throws.
    EXPECT_NO_THROW(variantToJson(deep, 5));
    EXPECT_THROW(variantToJson(deep, 4), VariantCodecError);
}

TEST(VariantCodecTest, BadTextsAreErrorsNamingTheOffset)
{
    // 1000 nested arrays: the reader must stop at its depth limit with an error instead of
    // recursing through all of them.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += R"({"bounds":[[0,0]],"items":[)";
    deep += "1";
    for (int i = 0; i < 1000; ++i)
        deep += "]}";
    struct {
        const char* desc;
        std::string text;
        const char* why;
    } cases[] = {
        {"nothing", "", "ends early"},
        {"unclosed object", "{", "expected a string"},
        {"plain JSON array", "[1]", "not a value"},
        {"unknown tag", R"({"blob":1})", "unknown tag"},
        {"empty object", "{}", "empty object"},
        {"tag with another value", R"({"empty":false})", "takes true"},
        {"trailing text", "1 2", "after the value"},
        {"integer past 64 bits", "9223372036854775808", "outside 64 bits"},
        {"number past a double", "1e999", "range of a double"},
        {"leading zero", "01", "after the value"},
        {"raw control character", "\"a\x01\"", "control character"},
        {"invalid UTF-8", "\"\xff\"", "invalid UTF-8"},
        {"lone surrogate in a text", R"("\ud800")", "lone surrogate"},
        {"bad base64", R"({"bytes":"abc"})", "not base64"},
        {"odd wide escape", R"({"wide":"\u12"})", "four hex digits"},
        {"bounds without items", R"({"bounds":[[0,1]]})", "\"items\""},
        {"twice the bounds", R"({"bounds":[[0,0]],"bounds":[[0,0]],"items":[1]})", "once each"},
        {"reversed bounds", R"({"bounds":[[3,1]],"items":[]})", "reversed"},
        {"no dimension", R"({"bounds":[],"items":[]})", "at least one dimension"},
        {"bound past 32 bits", R"({"bounds":[[0,4294967296]],"items":[]})", "32-bit"},
        {"huge bounds, few items", R"({"bounds":[[0,2147483647],[0,2147483647]],"items":[1]})", "more items"},
        {"more items than bounds", R"({"bounds":[[0,0]],"items":[1,2]})", "fewer items"},
        {"1000 deep", deep, "deeper than 64"},
    };
    for (const auto& c : cases) {
        // Every text must throw; reading any of them as a value is a failure, and each message
        // must give both the reason and the byte offset.
        try {
            const Variant value = variantFromJson(c.text);
            ADD_FAILURE() << c.desc << ": read as " << value;
        } catch (const VariantCodecError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.why)) << c.desc;
            EXPECT_THAT(error.what(), HasSubstr("at byte")) << c.desc;
        }
    }
    // Options bound the input as well: 101 bytes of valid text are refused when maxBytes is 64.
    EXPECT_THROW(variantFromJson(std::string(100, ' ') + "1", {.maxBytes = 64, .maxDepth = 8}), VariantCodecError);
}

} // namespace
} // namespace corvane::test
