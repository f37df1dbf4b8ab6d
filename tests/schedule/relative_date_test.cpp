// ShiftDate against expected results computed independently (make_shift_date_cases.py,
// Python's datetime), and the relative-date entries.
#include "schedule/relative_date.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::schedule {
namespace {

TEST(ShiftDate, AgreesWithAnIndependentComputation)
{
    // SHIFT_DATE_CASES names the case file. Each row holds base, offset, unit, days, operation,
    // the expected date and a description, separated by tabs.
    std::ifstream in(SHIFT_DATE_CASES);
    ASSERT_TRUE(in) << SHIFT_DATE_CASES;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string base, offset, unit, days, operation, expected, desc;
        std::getline(fields, base, '\t');
        std::getline(fields, offset, '\t');
        std::getline(fields, unit, '\t');
        std::getline(fields, days, '\t');
        std::getline(fields, operation, '\t');
        std::getline(fields, expected, '\t');
        // The description is read to the end of the line, so it may itself hold tabs.
        std::getline(fields, desc);
        // std::stoi throws on a field that is no number, which fails the test rather than skipping
        // the row.
        EXPECT_EQ(ShiftDate(base, std::stoi(offset), unit, std::stoi(days), operation), expected)
            << desc << ": " << line;
        ++rows;
    }
    // Over 100 rows must be read, so a truncated or nearly empty file cannot pass quietly.
    EXPECT_GT(rows, 100);
}

TEST(ShiftDate, NoDateGivesNoDate)
{
    // Wrong lengths, letters and 30 February all give empty text rather than a shifted date.
    for (const char* base : {"", "2024", "20241", "abcdefgh", "20240230", "2024013"})
        EXPECT_EQ(ShiftDate(base, 1, "1", 0, "0"), "") << base;
}

TEST(RelativeDateEntry, ReadsAndWritesBothKinds)
{
    // Fields are joined by the \x03 control character. The literals are split because a hex escape
    // would otherwise swallow a following hex digit, so "\x03" "1" is needed where "\x031" would
    // go wrong.
    const std::string range = "0\x03" "spDate\x03" "Y\x03" "-1\x03" "1\x03" "1\x03" "0\x03"
                              "Y\x03" "-1\x03" "1\x03" "2\x03" "0\x03" "D";
    const auto entry = RelativeDateEntry::parse(range);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->range);
    EXPECT_EQ(entry->name, "spDate");
    EXPECT_TRUE(entry->begin.moves());
    EXPECT_EQ(entry->begin.apply("20240515"), "20240401") << "first day of last month";
    EXPECT_EQ(entry->end.apply("20240515"), "20240430") << "last day of last month";
    EXPECT_FALSE(entry->conditionIndex);
    // text() must return the parsed string exactly, so parse and text round-trip.
    EXPECT_EQ(entry->text(), range);

    const std::string single = "1\x03" "edDate\x03" "N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "M\x03" "3";
    const auto one = RelativeDateEntry::parse(single);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->range);
    EXPECT_FALSE(one->begin.moves()) << "unticked";
    EXPECT_EQ(one->valueType, "M");
    EXPECT_EQ(one->conditionIndex, 3);
    EXPECT_EQ(one->text(), single);

    // A default rule with only changes set shows that the tick alone does not make moves() true.
    DateRule ticked;
    ticked.changes = true;
    EXPECT_FALSE(ticked.moves()) << "a ticked rule of zeros leaves the date";

    // These inputs cover empty text, a leading 2 (neither kind above) with too few fields, a range
    // cut short, and a field that is no number.
    for (const char* bad : {"", "2\x03x", "0\x03sp\x03Y", "1\x03" "ed\x03Y\x03x\x03" "0\x03" "0\x03" "0\x03" "D"})
        EXPECT_FALSE(RelativeDateEntry::parse(bad)) << bad;
}

} // namespace
} // namespace corvane::schedule
