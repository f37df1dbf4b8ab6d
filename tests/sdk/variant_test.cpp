/*
 * Checks Variant arrays, equality and debug text. An array has its own low and high bound in each
 * dimension; at() checks every index against them and raises VariantError naming the index and
 * bounds. redimHigh moves the high bound of the last dimension while keeping elements, and copies
 * are deep, so writing a copy's nested array never reaches the original. Equality needs the same
 * kind and value, and for arrays the same bounds too; debugString and operator<< give the readable
 * form.
 */
#include <corvane/variant.h>

#include <gtest/gtest.h>

#include <sstream>

using corvane::ArrayBounds;
using corvane::Variant;
using corvane::VariantError;

TEST(VariantArray, HasExplicitBoundsPerDimension)
{
    // Bounds 1..3 and 0..1 give 3 × 2 = 6 elements.
    Variant a = Variant::array({{1, 3}, {0, 1}});
    EXPECT_EQ(a.dimensions(), 2);
    EXPECT_EQ(a.bounds(1), (ArrayBounds{1, 3}));
    EXPECT_EQ(a.bounds(2), (ArrayBounds{0, 1}));
    EXPECT_EQ(a.elementCount(), 6u);
    a.at(3, 1) = "last";
    a.at(1, 0) = 7;
    EXPECT_EQ(a.at(3, 1), Variant("last"));
    EXPECT_EQ(a.at(1, 0), Variant(7));
    // An element never written holds Empty.
    EXPECT_TRUE(a.at(2, 0).isEmpty());
    EXPECT_THROW(a.bounds(3), VariantError);
}

TEST(VariantArray, CheckedAccessNamesIndexAndBounds)
{
    Variant a = Variant::array({{1, 2}});
    const Variant& c = a;
    struct {
        const char* desc;
        std::vector<std::int32_t> indices;
    } cases[] = {
        {"below the low bound", {0}},
        {"above the high bound", {3}},
        {"too many indices", {1, 1}},
        {"no index", {}},
    };
    for (const auto& t : cases) {
        // Both the const and the mutable overload must reject each index list.
        EXPECT_THROW(c.at(std::span<const std::int32_t>(t.indices)), VariantError) << t.desc;
        EXPECT_THROW(a.at(std::span<const std::int32_t>(t.indices)), VariantError) << t.desc;
    }
    try {
        (void)c.at(5);
        FAIL() << "no error";
    } catch (const VariantError& e) {
        EXPECT_STREQ(e.what(), "array index 5 is outside the bounds 1..2 of dimension 1");
    }
    EXPECT_THROW((void)Variant(3).at(0), VariantError) << "a scalar is no array";
    EXPECT_THROW((void)Variant().at(0), VariantError) << "Empty is no array";
}

TEST(VariantArray, EmptyArrayHasNoElements)
{
    // A high bound one below the low bound is the empty array; a high bound further below, as in
    // 3..0, raises.
    const Variant a = Variant::array({{0, -1}});
    EXPECT_EQ(a.elementCount(), 0u);
    EXPECT_EQ(a.highBound(), -1);
    EXPECT_THROW((void)a.at(0), VariantError);
    EXPECT_THROW(Variant::array({{3, 0}}), VariantError) << "reversed bounds";
}

TEST(VariantArray, RedimHighKeepsElements)
{
    Variant a = Variant::arrayOf({"a", "b", "c"}, 1);
    a.redimHigh(5);
    EXPECT_EQ(a.bounds(), (ArrayBounds{1, 5}));
    EXPECT_EQ(a[1], Variant("a"));
    EXPECT_EQ(a[3], Variant("c"));
    EXPECT_TRUE(a[5].isEmpty());
    a.redimHigh(1);
    EXPECT_EQ(a, Variant::arrayOf({"a"}, 1));
    // With low bound 1, a high bound of 0 leaves bounds 1..0 and no elements; -1 would reverse
    // them and raises.
    a.redimHigh(0);
    EXPECT_EQ(a.elementCount(), 0u);
    EXPECT_THROW(a.redimHigh(-1), VariantError);

    // The last dimension of a two-dimensional array grows row by row.
    Variant grid = Variant::array({{0, 1}, {0, 0}});
    grid.at(0, 0) = "names";
    grid.at(1, 0) = "values";
    // Only the second dimension grows, 0..0 to 0..2, and the two written cells keep their indices.
    grid.redimHigh(2);
    EXPECT_EQ(grid.at(0, 0), Variant("names"));
    EXPECT_EQ(grid.at(1, 0), Variant("values"));
    EXPECT_TRUE(grid.at(1, 2).isEmpty());
}

TEST(VariantArray, HasValueSemantics)
{
    Variant inner = Variant::arrayOf({1, 2});
    Variant outer = Variant::arrayOf({inner, "x"});
    Variant copy = outer;
    // Writes through two levels of the copy; the checks below prove neither outer nor inner
    // changed.
    copy[0][1] = 99;
    EXPECT_EQ(outer[0][1], Variant(2)) << "writing a copy's nested array leaves the original";
    EXPECT_EQ(inner[1], Variant(2));
    EXPECT_EQ(copy[0][1], Variant(99));
    EXPECT_NE(copy, outer);

    const Variant snapshot = outer;
    // redimHigh on the original must leave a copy taken earlier at its old bounds.
    outer.redimHigh(5);
    EXPECT_EQ(snapshot.highBound(), 1);
}

TEST(VariantEquality, ComparesKindAndValue)
{
    struct {
        const char* desc;
        Variant a, b;
        bool equal;
    } cases[] = {
        {"same integers", 1, 1, true},
        {"integer and float differ in kind", 1, 1.0, false},
        {"text and wide text differ in kind", "a", u"a", false},
        {"empty and null", Variant(), Variant::null(), false},
        {"date-time and float of the same count", Variant::dateTime(2.0), 2.0, false},
        {"arrays with other bounds", Variant::arrayOf({1}, 0), Variant::arrayOf({1}, 1), false},
        {"equal nested arrays", Variant::arrayOf({Variant::arrayOf({"x"})}), Variant::arrayOf({Variant::arrayOf({"x"})}), true},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.a == t.b, t.equal) << t.desc;
}

TEST(VariantDebugString, IsReadable)
{
    // The literal is split after \x03 so the b is not read as another hex digit of the escape.
    Variant a = Variant::arrayOf({"a\x03" "b", 12, Variant::null(), true}, 1);
    EXPECT_EQ(a.debugString(), "Array[1..4](Text(\"a\\x03b\"), Integer(12), Null, Bool(true))");
    EXPECT_EQ(Variant(u"中").debugString(), "WideText(\"中\")");
    // One row by two columns gives two Empty elements, listed in a flat row.
    EXPECT_EQ(Variant::array({{0, 0}, {1, 2}}).debugString(), "Array[0..0,1..2](Empty, Empty)");
    EXPECT_EQ(Variant::dateTime(45356.5).debugString(), "DateTime(45356.5 = 2024/03/05 12:00:00)");
    std::ostringstream out;
    out << Variant(2.5);
    EXPECT_EQ(out.str(), "Float(2.5)");
}

TEST(VariantArray, DeepNestingIsHandled)
{
    Variant v = "leaf";
    // A thousand levels of nesting; the copy, comparison and debug text below must all finish on
    // it.
    for (int i = 0; i < 1000; ++i)
        v = Variant::arrayOf({v});
    Variant copy = v;
    EXPECT_EQ(copy, v);
    EXPECT_FALSE(v.debugString().empty());
}
