// Putting the bounds in order when the focus leaves a selection panel.
#include "module/controls/controls_app.h"

#include "module/controls/select_panel.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class SelectPanelBoundsTest : public corvane::test::ControlsTest {
protected:
    // Each panel gets its own name and uses "/" as the date separator, which the date cases rely
    // on.
    TSelectPanel* panel()
    {
        auto* p = make<TSelectPanel>("sp" + std::to_string(++m_panels));
        p->setDateSign("/");
        return p;
    }

private:
    int m_panels = 0;
};

// Julian day number of a date, the unit that ReadDateValue returns; it is used to build the
// expected values.
int day(int y, int m, int d)
{
    return int(QDate(y, m, d).toJulianDay());
}

} // namespace

TEST_F(SelectPanelBoundsTest, BoundsAreOrderedByValueType)
{
    // Each case types both bounds, calls OrderBounds and gives the texts expected afterwards. The
    // bounds are swapped only when the final one compares below the begin one under the rules of
    // the value type.
    struct {
        const char* desc;
        TValueType type;
        TDateType dateType;
        const char* begin;
        const char* final;
        const char* orderedBegin;
        const char* orderedFinal;
    } cases[] = {
        {"strings byte-wise", TValueType::String, TDateType::NoneCare, "B200", "A100", "A100", "B200"},
        {"strings in order", TValueType::String, TDateType::NoneCare, "A100", "B200", "A100", "B200"},
        {"strings are trimmed", TValueType::String, TDateType::NoneCare, "  b ", " a", "a", "b"},
        {"times byte-wise", TValueType::Time, TDateType::NoneCare, "12:00", "09:30", "09:30", "12:00"},
        {"numbers by value", TValueType::Number, TDateType::NoneCare, "20", "3", "3", "20"},
        {"numbers in order", TValueType::Number, TDateType::NoneCare, "3", "20", "3", "20"},
        {"a text that is no number reads as 0", TValueType::Number, TDateType::NoneCare, "5", "x", "x", "5"},
        {"large numbers", TValueType::Number, TDateType::NoneCare, "12345678901", "2", "2", "12345678901"},
        {"a year and month is its first day", TValueType::Date, TDateType::YYYYMMDD, "2005/03", "2005/02/15", "2005/02/15", "2005/03"},
        {"dates in order", TValueType::Date, TDateType::YYYYMMDD, "2005/02/15", "2005/03/01", "2005/02/15", "2005/03/01"},
        {"month-day-year", TValueType::Date, TDateType::MMDDYYYY, "03/01/2005", "12/31/2004", "12/31/2004", "03/01/2005"},
        {"day-month-year", TValueType::Date, TDateType::DDMMYYYY, "01/03/2005", "31/12/2004", "31/12/2004", "01/03/2005"},
        {"Republic years", TValueType::Date, TDateType::YYMMDD, "94/01/01", "93/12/31", "93/12/31", "94/01/01"},
        {"an impossible final date reads as 0", TValueType::Date, TDateType::YYYYMMDD, "2005/01/01", "2005/13/01", "2005/13/01", "2005/01/01"},
        {"dates without a date type byte-wise", TValueType::Date, TDateType::NoneCare, "2005/3/1", "2005/10/1", "2005/10/1", "2005/3/1"},
        {"floats by value", TValueType::Float, TDateType::NoneCare, "10.5", "9.75", "9.75", "10.5"},
        {"floats written in a normal form", TValueType::Float, TDateType::NoneCare, "007.50", " 1 2.", "7.50", "12"},
        {"a fraction alone", TValueType::Float, TDateType::NoneCare, ".5", "-1", "-1", "0.5"},
        {"other masks keep their order", TValueType::OtherMask, TDateType::NoneCare, "Z", "A", "Z", "A"},
        {"only one bound", TValueType::String, TDateType::NoneCare, "Z", "", "Z", ""},
    };
    // Worked examples. Numbers swap 20 and 3 by value, though as bytes "20" sorts first. "x" reads
    // as 0, which is below 5. "2005/03" reads as March 1, which is after February 15. Dates
    // without a date type compare as bytes, so "2005/3/1" sorts after "2005/10/1". Floats come
    // back rewritten as "7.50" and "12". An empty final bound never causes a swap.
    for (const auto& c : cases) {
        TSelectPanel* sp = panel();
        sp->setValueType(c.type);
        sp->setDateType(c.dateType);
        sp->BeginEdit()->setText(c.begin);
        sp->FinalEdit()->setText(c.final);
        sp->OrderBounds();
        EXPECT_EQ(sp->BeginEdit()->text(), c.orderedBegin) << c.desc;
        EXPECT_EQ(sp->FinalEdit()->text(), c.orderedFinal) << c.desc;
        // Each case uses a fresh panel that is freed at the end, so no setting carries over to the
        // next case.
        sp->free();
    }
}

TEST_F(SelectPanelBoundsTest, PlaceholdersAndSettingsKeepTheOrder)
{
    // In these cases the final bound reads as earlier or blank, yet OrderBounds must leave both
    // texts alone.
    struct {
        const char* desc;
        TValueType type;
        bool autoChange;
        bool useDiscard;
        const char* begin;
        const char* final;
    } cases[] = {
        {"a date bound equal to the blank mask text", TValueType::Date, true, false, "2005/03/01", "    /  /  "},
        {"AutoChangeDateSite off", TValueType::Date, false, false, "2005/03/01", "2005/02/01"},
        {"a string bound that stands for no value", TValueType::String, true, true, "ZZZ", "*"},
        {"a date bound that stands for no value", TValueType::Date, true, true, "2005/03/01", "*"},
    };
    for (const auto& c : cases) {
        TSelectPanel* sp = panel();
        // This mask makes a blank date read back as its literal text. For the placeholder cases
        // the mask is cleared so "*" can be typed.
        sp->setEditMask("!9999/99/99;1; ");
        sp->setValueType(c.type);
        sp->setDateType(TDateType::YYYYMMDD);
        sp->setAutoChangeDateSite(c.autoChange);
        sp->setUseDiscard(c.useDiscard);
        sp->setDiscard("*");
        if (c.useDiscard)
            sp->setEditMask({});
        sp->BeginEdit()->setText(c.begin);
        sp->FinalEdit()->setText(c.final);
        // The texts are read back after being set because the mask may reformat them. The check is
        // only that OrderBounds changes nothing.
        const std::string begin = sp->BeginEdit()->text(), final = sp->FinalEdit()->text();
        sp->OrderBounds();
        EXPECT_EQ(sp->BeginEdit()->text(), begin) << c.desc;
        EXPECT_EQ(sp->FinalEdit()->text(), final) << c.desc;
        sp->free();
    }
}

TEST_F(SelectPanelBoundsTest, ReadDateValueGivesADayOrZero)
{
    // ReadDateValue gives the day number of a text read with the panel's date type and separator,
    // or 0 when the text cannot be read. Two fields read as year and month (or month and year)
    // with day 1. A Republic year of 94 or 094 gives 2005, that is 94 + 1911.
    struct {
        const char* desc;
        TDateType type;
        const char* sign;
        const char* text;
        int expected;
    } cases[] = {
        {"year-month-day", TDateType::YYYYMMDD, "/", "2005/02/15", day(2005, 2, 15)},
        {"fields are trimmed", TDateType::YYYYMMDD, "/", " 2005 / 2 / 15 ", day(2005, 2, 15)},
        {"year and month", TDateType::YYYYMMDD, "/", "2005/03", day(2005, 3, 1)},
        {"month-day-year", TDateType::MMDDYYYY, "/", "12/31/2004", day(2004, 12, 31)},
        {"month and year", TDateType::MMDDYYYY, "/", "03/2005", day(2005, 3, 1)},
        {"day-month-year", TDateType::DDMMYYYY, "-", "31-12-2004", day(2004, 12, 31)},
        {"month and year, day first", TDateType::DDMMYYYY, "/", "12/2004", day(2004, 12, 1)},
        {"a two-digit Republic year", TDateType::YYMMDD, "/", "94/01/01", day(2005, 1, 1)},
        {"a three-digit Republic year", TDateType::YYYMMDD, ".", "094.1.1", day(2005, 1, 1)},
        {"a separator of two characters", TDateType::YYYYMMDD, "--", "2005--02--15", day(2005, 2, 15)},
        {"no date type", TDateType::NoneCare, "/", "2005/02/15", 0},
        {"empty", TDateType::YYYYMMDD, "/", "   ", 0},
        {"no separator", TDateType::YYYYMMDD, "/", "20050215", 0},
        {"three separators", TDateType::YYYYMMDD, "/", "2005/02/15/1", 0},
        {"month 13", TDateType::YYYYMMDD, "/", "2005/13/01", 0},
        {"February 30", TDateType::YYYYMMDD, "/", "2005/02/30", 0},
        {"a field that is no number", TDateType::YYYYMMDD, "/", "2005/Feb/15", 0},
        {"an empty field", TDateType::YYYYMMDD, "/", "2005//15", 0},
        {"year 0", TDateType::YYYYMMDD, "/", "0/1/1", 0},
        {"a huge year", TDateType::YYYYMMDD, "/", "99999999999999999999/1/1", 0},
        {"the earliest date is above 0", TDateType::YYYYMMDD, "/", "1/1/1", day(1, 1, 1)},
    };
    // One panel serves every case; the date type and separator are set again before each read.
    TSelectPanel* sp = panel();
    for (const auto& c : cases) {
        sp->setDateType(c.type);
        sp->setDateSign(c.sign);
        EXPECT_EQ(sp->ReadDateValue(c.text), c.expected) << c.desc;
    }
    // 0 can only mean failure because even the earliest date, 1/1/1, has a positive day number.
    EXPECT_GT(day(1, 1, 1), 0);
    sp->setDateSign("/");
    sp->setDateType(TDateType::YYYYMMDD);
    // With this mask a blank date is the mask's literal text of spaces and slashes, which must
    // read as 0.
    sp->setEditMask("9999/99/99;1; ");
    EXPECT_EQ(sp->ReadDateValue("    /  /  "), 0) << "the blank mask text";
}
