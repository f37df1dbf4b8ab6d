/*
 * Tests the date helpers that move between eight-digit YYYYMMDD text, date values and styled date
 * text. A date value of 0 stands for "no date" throughout. Every parse and add result is checked
 * against day(), which encodes the expected calendar date. The last test feeds FormatDateByStyle's
 * output back into ParseDateByStyle for every style.
 */
#include "module/env/date_routines.h"

#include <corvane/datetime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane::module {
namespace {

// Dereferences encodeDate's result without a check, so it is only called with real calendar dates.
double day(int year, int month, int dayOfMonth)
{
    return *encodeDate(year, month, dayOfMonth);
}

// Only exactly eight digits that form a real calendar date convert, year 1 included. Every other
// text gives 0, including separators, signs and a wrong length.
TEST(DateRoutinesTest, DateTextToDate)
{
    struct {
        const char* desc;
        const char* text;
        double want;
    } cases[] = {
        {"plain date", "20240131", day(2024, 1, 31)},
        {"leap day", "20240229", day(2024, 2, 29)},
        {"first valid year", "00010101", day(1, 1, 1)},
        {"no leap day", "20230229", 0},
        {"month 13", "20241340", 0},
        {"day 0", "20240100", 0},
        {"year 0", "00000101", 0},
        {"seven digits", "2024013", 0},
        {"nine digits", "202401311", 0},
        {"empty", "", 0},
        {"letters", "abcdefgh", 0},
        {"separators", "2024/1/1", 0},
        {"all nines", "99999999", 0},
        {"signs inside", "2024-1-1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTextToDate(c.text), c.want) << c.desc;
}

// Empty text counts as valid, and dates count only from 17530101 to 99991231. The last two cases
// show that characters after the eighth still take part in the comparison with the upper limit:
// "99991231x" is above it, while "20240101zz" is below it and passes.
TEST(DateRoutinesTest, IsValidDateText)
{
    struct {
        const char* desc;
        const char* text;
        bool want;
    } cases[] = {
        {"empty", "", true},
        {"first valid day", "17530101", true},
        {"day before it", "17521231", false},
        {"last valid day", "99991231", true},
        {"30 February", "20240230", false},
        {"month 13", "20241340", false},
        {"letters", "abc", false},
        {"year only", "2024", false},
        {"extra characters take part in the comparison", "99991231x", false},
        {"extra characters after a smaller date", "20240101zz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidDateText(c.text), c.want) << c.desc;
}

// The unit is one letter, M, Y or D, in either case, and any other unit gives empty text. Adding
// months keeps the day but cuts it to the month's length: 20230131 + 1 month would be 31 February,
// so it becomes 20230228. A double is read as a date value with its time of day dropped, but an
// integer is not. Results outside years 1 to 9999, counts that overflow, and values that are
// infinite or NaN all give empty text.
TEST(DateRoutinesTest, AddToDateText)
{
    struct {
        const char* desc;
        Variant date;
        const char* unit;
        std::int64_t count;
        const char* want;
    } cases[] = {
        {"31 Jan + 1 month, leap year", Variant("20240131"), "M", 1, "20240229"},
        {"31 Jan + 1 month", Variant("20230131"), "M", 1, "20230228"},
        {"December + 1 month", Variant("20241215"), "M", 1, "20250115"},
        {"January - 1 month", Variant("20240115"), "M", -1, "20231215"},
        {"November + 1 month gives December", Variant("20241115"), "m", 1, "20241215"},
        {"- 13 months", Variant("20240331"), "M", -13, "20230228"},
        {"leap day + 1 year stays", Variant("20240229"), "Y", 1, "20240229"},
        {"leap day + 4 years", Variant("20240229"), "y", 4, "20280229"},
        {"days across a year", Variant("20231231"), "D", 1, "20240101"},
        {"days backwards", Variant("20240301"), "d", -1, "20240229"},
        {"wide text", Variant(u"20240110"), "D", 5, "20240115"},
        {"date value", Variant::dateTime(day(2024, 3, 5) + 0.75), "D", 1, "20240306"},
        {"floating-point day count", Variant(day(2024, 3, 5)), "M", 1, "20240405"},
        {"unit W", Variant("20240131"), "W", 1, ""},
        {"unit of two letters", Variant("20240131"), "DD", 1, ""},
        {"seven-digit text", Variant("2024013"), "D", 1, ""},
        {"empty text", Variant(""), "D", 1, ""},
        {"bad date text", Variant("20241340"), "D", 1, ""},
        {"integer is no date", Variant(45000), "D", 1, ""},
        {"empty value", Variant(), "D", 1, ""},
        {"date 0", Variant::dateTime(0), "D", 1, ""},
        {"past year 9999 by days", Variant("99991231"), "D", 1, ""},
        {"before year 1 by months", Variant("00010115"), "M", -1, ""},
        {"past year 9999 by years", Variant("99990101"), "Y", 1, ""},
        {"huge day count", Variant("20240101"), "D", std::numeric_limits<std::int64_t>::max(), ""},
        {"huge negative month count", Variant("20240101"), "M", std::numeric_limits<std::int64_t>::min(), ""},
        {"huge month count", Variant("20240101"), "M", std::numeric_limits<std::int64_t>::max(), ""},
        {"huge year count", Variant("20240101"), "Y", std::numeric_limits<std::int64_t>::max(), ""},
        {"infinite date value", Variant::dateTime(std::numeric_limits<double>::infinity()), "D", 1, ""},
        {"NaN date value", Variant(std::nan("")), "D", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddToDateText(c.date, c.unit, c.count), c.want) << c.desc;
}

// The Gregorian leap rule: 1900 has 28 days in February and 2000 has 29. A month outside 1 to 12
// gives 0.
TEST(DateRoutinesTest, DaysInMonth)
{
    struct {
        int year, month, want;
    } cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2024, 4, 30},
        {2024, 12, 31}, {2024, 13, 0}, {2024, 0, 0}, {2024, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.want) << c.year << "-" << c.month;
}

// Style 1 is year/month/day, style 2 is month/day/year and style 3 is day/month/year. Styles 4 and
// 5 use the Republic year, which is the year minus 1911: 2024 gives 113, 1999 gives 88 and 1900
// gives -11. Style 5 pads the year to three digits. Only the first character of the separator is
// used, but a multi-byte character is kept whole.
TEST(DateRoutinesTest, FormatDateByStyle)
{
    struct {
        const char* desc;
        int style;
        const char* separator;
        double date;
        const char* want;
    } cases[] = {
        {"style 1", 1, "/", day(2024, 3, 1), "2024/03/01"},
        {"style 2", 2, "-", day(2024, 7, 5), "07-05-2024"},
        {"style 3", 3, "-", day(2024, 7, 5), "05-07-2024"},
        {"style 4, three-digit Republic year", 4, "/", day(2024, 3, 1), "113/03/01"},
        {"style 5, three-digit Republic year", 5, "/", day(2024, 3, 1), "113/03/01"},
        {"style 4, two-digit Republic year", 4, "/", day(1999, 3, 1), "88/03/01"},
        {"style 5, padded Republic year", 5, "/", day(1999, 3, 1), "088/03/01"},
        {"style 4, negative Republic year", 4, "/", day(1900, 1, 2), "-11/01/02"},
        {"first character of the separator only", 1, "-/", day(2024, 3, 1), "2024-03-01"},
        {"multi-byte separator kept whole", 1, "年", day(2024, 3, 1), "2024年03年01"},
        {"empty separator", 1, "", day(2024, 3, 1), "20240301"},
        {"time of day ignored", 1, "/", day(2024, 3, 1) + 0.99, "2024/03/01"},
        {"no date", 1, "/", 0, ""},
        {"beyond year 9999", 1, "/", 1e300, ""},
        {"not a number", 1, "/", std::nan(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateByStyle(c.style, c.separator, c.date), c.want) << c.desc;

    // An unknown style or a date of 0 returns the optional fourth argument. Without it, a date of
    // 0 gives empty text, as in the table above.
    EXPECT_EQ(FormatDateByStyle(6, "/", day(2024, 3, 1), "kept"), "kept");
    EXPECT_EQ(FormatDateByStyle(0, "/", 0, "kept"), "kept");
}

// Styles 2 and 3 both give month/year, since no day is shown to tell them apart.
TEST(DateRoutinesTest, FormatYearMonthByStyle)
{
    struct {
        int style;
        const char* want;
    } cases[] = {
        {1, "2024/03"}, {2, "03/2024"}, {3, "03/2024"}, {4, "113/03"}, {5, "113/03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatYearMonthByStyle(c.style, "/", day(2024, 3, 1)), c.want) << c.style;
    EXPECT_EQ(FormatYearMonthByStyle(5, "/", day(1999, 3, 1)), "088/03");
    EXPECT_EQ(FormatYearMonthByStyle(1, "/", 0), "");
    EXPECT_EQ(FormatYearMonthByStyle(-1, "/", day(2024, 3, 1), "kept"), "kept");
}

// Fields are split on the separator with blanks trimmed, and extra fields are ignored. A day past
// the month's end rolls forward: February 2024 has 29 days, so 2024/2/31 becomes 2 March. A month
// outside 1 to 12, a day of 0, a negative field or a number too large to hold gives 0. Style 4
// adds 1911 back to the year.
TEST(DateRoutinesTest, ParseDateByStyle)
{
    struct {
        const char* desc;
        const char* text;
        int style;
        const char* separator;
        double want;
    } cases[] = {
        {"style 1", "2024/3/1", 1, "/", day(2024, 3, 1)},
        {"style 2", "07-05-2024", 2, "-", day(2024, 7, 5)},
        {"style 3", "05-07-2024", 3, "-", day(2024, 7, 5)},
        {"style 4", "113/3/1", 4, "/", day(2024, 3, 1)},
        {"style 5", "088/03/01", 5, "/", day(1999, 3, 1)},
        {"blanks around fields", " 2024 / 03 / 01 ", 1, "/", day(2024, 3, 1)},
        {"day runs into the next month", "2024/2/31", 1, "/", day(2024, 3, 2)},
        {"extra field ignored", "2024/3/1/9", 1, "/", day(2024, 3, 1)},
        {"month 13", "2024/13/1", 1, "/", 0},
        {"month 13, day 40", "2024/13/40", 1, "/", 0},
        {"day 0", "2024/3/0", 1, "/", 0},
        {"missing field", "2024/3", 1, "/", 0},
        {"letters", "abc", 1, "/", 0},
        {"empty", "", 1, "/", 0},
        {"blanks only", "   ", 1, "/", 0},
        {"negative field", "2024/-3/1", 1, "/", 0},
        {"style 0", "2024/3/1", 0, "/", 0},
        {"style 6", "2024/3/1", 6, "/", 0},
        {"wrong separator", "2024-3-1", 1, "/", 0},
        {"year beyond 9999", "10000/1/1", 1, "/", 0},
        {"huge Republic year", "9223372036854775807/1/1", 4, "/", 0},
        {"number beyond 64 bits", "99999999999999999999/1/1", 1, "/", 0},
        {"huge day", "2024/1/9223372036854775807", 1, "/", 0},
        {"day past year 9999", "9999/12/32", 1, "/", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateByStyle(c.text, c.style, c.separator), c.want) << c.desc;
}

// The dates span 1912-01-01, which is Republic year 1, up to 9999-12-31, so each style's year form
// is checked for parsing back exactly.
TEST(DateRoutinesTest, FormattedDatesParseBack)
{
    for (int style = 1; style <= 5; ++style) {
        for (const double date : {day(1912, 1, 1), day(2000, 2, 29), day(2024, 12, 31), day(9999, 12, 31)}) {
            const std::string text = FormatDateByStyle(style, "/", date);
            EXPECT_EQ(ParseDateByStyle(text, style, "/"), date) << style << " " << text;
        }
    }
}

} // namespace
} // namespace corvane::module
