/*
 * Tests the date codec. encodeDate and encodeTime turn calendar parts into a double counting days,
 * with the time of day added as a fraction, and return empty for impossible values. decodeDateTime
 * turns such a value back into parts.
 */
#include <corvane/datetime.h>

#include <gtest/gtest.h>

using namespace corvane;

TEST(DateTime, RoundTripsDatesAcrossTheRange)
{
    struct {
        int y, m, d;
    } dates[] = {{1, 1, 1}, {1752, 12, 31}, {1899, 12, 29}, {1900, 2, 28}, {2000, 2, 29}, {2024, 12, 31}, {9999, 12, 31}};
    for (const auto& t : dates) {
        const auto value = encodeDate(t.y, t.m, t.d);
        ASSERT_TRUE(value) << t.y << "-" << t.m << "-" << t.d;
        const DateTimeParts p = decodeDateTime(*value);
        EXPECT_EQ(p.year, t.y);
        EXPECT_EQ(p.month, t.m);
        EXPECT_EQ(p.day, t.d);
    }
}

TEST(DateTime, RefusesImpossibleDates)
{
    EXPECT_FALSE(encodeDate(2023, 2, 29));
    EXPECT_FALSE(encodeDate(1900, 2, 29));
    EXPECT_FALSE(encodeDate(2024, 13, 1));
    EXPECT_FALSE(encodeDate(0, 1, 1));
    EXPECT_FALSE(encodeDate(10000, 1, 1));
    EXPECT_FALSE(encodeTime(24, 0, 0, 0));
    // A value far outside the range decodes to zero parts rather than a wrapped date.
    EXPECT_EQ(decodeDateTime(1e300).year, 0) << "out of range decodes to zeros";
    EXPECT_EQ(decodeDateTime(-1e9).year, 0);
}

TEST(DateTime, DecodesTimeOfDayToTheMillisecond)
{
    const double value = *encodeDate(2024, 3, 5) + *encodeTime(14, 7, 9, 45);
    const DateTimeParts p = decodeDateTime(value);
    EXPECT_EQ(p.hour, 14);
    EXPECT_EQ(p.minute, 7);
    EXPECT_EQ(p.second, 9);
    EXPECT_EQ(p.millisecond, 45);
    // Before the origin the time is the fraction's magnitude: -1.25 is 29 Dec 1899 06:00.
    const DateTimeParts before = decodeDateTime(-1.25);
    EXPECT_EQ(before.day, 29);
    EXPECT_EQ(before.hour, 6);
}
