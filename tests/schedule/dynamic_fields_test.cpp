// The date conditions of a periodic job set for a run.
#include "schedule/dynamic_fields.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace corvane::schedule {
namespace {

// Tokens joined by chr(3).
std::string entry(std::initializer_list<const char*> tokens)
{
    std::string text;
    for (const char* token : tokens)
        text += (text.empty() ? "" : "\x03") + std::string(token);
    return text;
}

TEST(DynamicFields, DatesMoveWithTheRun)
{
    // Slot 0 is empty, slot 1 a date, slot 2 an array starting with a chr(4) token and holding a
    // begin and end date, slot 3 a year-month; each case checks one slot.
    const Variant values = Variant::arrayOf({Variant(), Variant("20240101"),
                                             Variant::arrayOf({"\x04", "20240101", "20240131"}), Variant("202401")});
    // The case with an empty run date expects 20240509, one day before the 20240510 held in this
    // setting's last array.
    const Variant periodic = Variant::arrayOf({"Y", "08:00", Variant::arrayOf({0, "1"}),
                                               Variant::arrayOf({"20240510", 0})});
    const struct {
        const char* desc;
        std::string field;
        std::string run;
        int index;
        Variant expected;
    } cases[] = {
        {"a single date ticked with zeros takes the run date", entry({"1", "edDue", "Y", "0", "0", "0", "0", "D", "1"}),
         "20240515", 1, Variant("20240515")},
        {"a single date a month on", entry({"1", "edDue", "Y", "1", "1", "0", "0", "D", "1"}), "20240515", 1,
         Variant("20240615")},
        {"an unticked date stays as entered", entry({"1", "edDue", "N", "1", "1", "0", "0", "D", "1"}), "20240515", 1,
         Variant("20240101")},
        {"a range: begin ticked with zeros, end unticked",
         entry({"0", "spDate", "Y", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D", "2"}), "20240515", 2,
         Variant::arrayOf({"\x04", "20240515", "20240131"})},
        {"a range: the whole last month",
         entry({"0", "spDate", "Y", "-1", "1", "1", "0", "Y", "-1", "1", "2", "0", "D", "2"}), "20240515", 2,
         Variant::arrayOf({"\x04", "20240401", "20240430"})},
        {"a year-month field moves by months", entry({"1", "meMonth", "Y", "-1", "1", "0", "0", "M", "3"}), "20240515", 3,
         Variant("202404")},
        {"every so many hours: from the start date", entry({"1", "edDue", "Y", "0", "0", "0", "-1", "D", "1"}), "", 1,
         Variant("20240509")},
        {"readers take the first index after the type", entry({"1", "edDue", "Y", "0", "0", "0", "0", "D", "1", "1"}),
         "20240515", 1, Variant("20240515")},
    };
    // For a month on, 20240515 becomes 20240615; for the whole last month the range becomes
    // 20240401 to 20240430; an unticked entry leaves 20240101 as entered.
    for (const auto& c : cases) {
        const Variant result =
            ResolveFirstRun(values, periodic, Variant::arrayOf({1, Variant(c.field)}), c.run);
        ASSERT_TRUE(result.isArray()) << c.desc;
        EXPECT_EQ(result.at(c.index), c.expected) << c.desc;
    }
    // The dynamic-field array starts with 1 before its single entry; with only 0 the values come
    // back unchanged.
    EXPECT_EQ(ResolveFirstRun(values, periodic, Variant::arrayOf({0}), "20240515"), values) << "no dynamic fields";
    // A date control that sends no value has no index: it moves nothing.
    EXPECT_EQ(ResolveFirstRun(values, periodic,
                              Variant::arrayOf({1, Variant(entry({"1", "edDue", "Y", "0", "0", "0", "0", "D"}))}),
                              "20240515"),
              values);
    // Unparseable text, and an entry whose index 9 lies past the four value slots, give an
    // empty-string Variant instead of the values.
    for (const char* bad : {"garbage", "1\x03" "edDue\x03" "Y\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D\x03" "9"})
        EXPECT_EQ(ResolveFirstRun(values, periodic, Variant::arrayOf({1, Variant(bad)}), "20240515"), Variant(""))
            << bad;
}

} // namespace
} // namespace corvane::schedule
