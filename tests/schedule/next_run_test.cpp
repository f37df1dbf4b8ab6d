// The later runs of a periodic job: each next occurrence, the end of the range, the
// catch-up after a standstill and the list of coming runs.
#include "schedule/next_run.h"

#include "schedule/date_text.h"
#include "schedule/first_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane::schedule {
namespace {

// periodic builds the four-element array every function here reads: the "Y" marker, the run time
// as hh:mm text, the schedule and the range. UnreadableArrays shows that any other shape makes
// each of them give nothing.
Variant periodic(const char* runTime, Variant schedule, Variant range)
{
    return Variant::arrayOf({"Y", runTime, std::move(schedule), std::move(range)});
}

// never builds a range of kind 0 from a yyyymmdd start, and the tests use it where the range has
// no end. Kind 1 adds a run count and kind 2 an end date, as RangeEnds shows.
Variant never(const char* start = "20240101") { return Variant::arrayOf({start, 0}); }
// The builders take Variant so a count can be given as a number or as text. Pairs such as daily(2)
// and daily("3") check that both read alike.
Variant daily(Variant days) { return Variant::arrayOf({0, std::move(days)}); }
Variant weekly(Variant weeks, int weekday) { return Variant::arrayOf({1, Variant::arrayOf({std::move(weeks), weekday})}); }
Variant monthlyDay(Variant months, Variant day) { return Variant::arrayOf({2, Variant::arrayOf({0, std::move(months), std::move(day)})}); }
Variant monthlyWeekday(Variant months, int which, int weekday)
{
    return Variant::arrayOf({2, Variant::arrayOf({1, std::move(months), which, weekday})});
}
// Hours may be fractional. UnreadableArrays rules out zero, negative values, values below half a
// second and text that is no number.
Variant hourly(Variant hours) { return Variant::arrayOf({3, std::move(hours)}); }

// FirstRunTime joins the first date, counted from the range's start, with the run time. An hourly
// schedule starts on the start date itself at the run time.
TEST(NextRun, FirstRunTimeOfEachKind)
{
    const struct {
        const char* desc;
        Variant periodic;
        const char* first;
    } cases[] = {
        {"every day from the start", periodic("08:30", daily("1"), never("20240515")), "2024-05-15 08:30:00"},
        {"weekly, the Friday after a Wednesday", periodic("07:05", weekly(1, 5), never("20240515")), "2024-05-17 07:05:00"},
        {"monthly on the 31st from April", periodic("00:00", monthlyDay("1", "31"), never("20240415")), "2024-04-30 00:00:00"},
        {"every 1.5 hours from the start date", periodic("23:00", hourly(1.5), never("20240515")), "2024-05-15 23:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstRunTime(c.periodic), std::optional<std::string>(c.first)) << c.desc;
}

// NextRunAfter takes a due as "yyyy-mm-dd hh:mm:ss" and returns the occurrence after it. Day, week
// and month kinds put the schedule's run time on the result. The hourly kind adds the interval to
// due, so it keeps due's minutes and seconds.
TEST(NextRun, OccurrenceAfterADue)
{
    // A clamped month day remembers the wanted day, so the 31st goes to 29 Feb and then back to 31
    // Mar. For example, monthlyDay(3, 31) from 2023-11-30 adds three months to February 2024 and
    // clamps to the 29th. A null next covers a day past 9999, a due without seconds and a date
    // that does not exist.
    const struct {
        const char* desc;
        Variant periodic;
        const char* due;
        const char* next;
    } cases[] = {
        {"every 2 days over a leap day", periodic("08:30", daily(2), never()), "2024-02-28 08:30:00", "2024-03-01 08:30:00"},
        {"days keep the run time, not due's", periodic("08:30", daily("3"), never()), "2024-05-15 09:12:00", "2024-05-18 08:30:00"},
        {"every 2 weeks into the new year", periodic("18:00", weekly("2", 5), never()), "2024-12-27 18:00:00", "2025-01-10 18:00:00"},
        {"31st into February of a leap year", periodic("06:00", monthlyDay(1, 31), never()), "2024-01-31 06:00:00", "2024-02-29 06:00:00"},
        {"31st into February of another year", periodic("06:00", monthlyDay(1, 31), never()), "2023-01-31 06:00:00", "2023-02-28 06:00:00"},
        {"31st back from the 29th of February", periodic("06:00", monthlyDay(1, 31), never()), "2024-02-29 06:00:00", "2024-03-31 06:00:00"},
        {"31st back from the 30th of April", periodic("06:00", monthlyDay("1", "31"), never()), "2024-04-30 06:00:00", "2024-05-31 06:00:00"},
        {"31st every 3 months into February", periodic("06:00", monthlyDay(3, 31), never()), "2023-11-30 06:00:00", "2024-02-29 06:00:00"},
        {"every 12 months", periodic("06:00", monthlyDay("12", "15"), never()), "2024-03-15 06:00:00", "2025-03-15 06:00:00"},
        {"last Friday", periodic("17:00", monthlyWeekday(1, 4, 5), never()), "2024-05-31 17:00:00", "2024-06-28 17:00:00"},
        {"first Monday", periodic("09:00", monthlyWeekday("1", 0, 1), never()), "2024-07-01 09:00:00", "2024-08-05 09:00:00"},
        {"fourth Thursday", periodic("09:00", monthlyWeekday(1, 3, 4), never()), "2024-10-24 09:00:00", "2024-11-28 09:00:00"},
        {"last Sunday every 2 months", periodic("09:00", monthlyWeekday(2, 4, 0), never()), "2024-03-31 09:00:00", "2024-05-26 09:00:00"},
        {"1.5 hours over midnight", periodic("23:00", hourly(1.5), never()), "2024-05-15 23:00:00", "2024-05-16 00:30:00"},
        {"1.5 hours over a leap month's end", periodic("23:00", hourly(1.5), never()), "2024-02-29 23:15:00", "2024-03-01 00:45:00"},
        {"1.5 hours over the year's end", periodic("23:00", hourly(1.5), never()), "2024-12-31 23:45:00", "2025-01-01 01:15:00"},
        {"hours as a text, keeping due's seconds", periodic("00:00", hourly("0.25"), never()), "2024-05-15 10:00:07", "2024-05-15 10:15:07"},
        {"no day after 9999", periodic("08:00", daily(1), never()), "9999-12-31 08:00:00", nullptr},
        {"a due that is no time", periodic("08:00", daily(1), never()), "2024-05-15 08:00", nullptr},
        {"a due on a day that does not exist", periodic("08:00", daily(1), never()), "2023-02-29 08:00:00", nullptr},
    };
    for (const auto& c : cases) {
        // A missing next turns into nullopt, so a wrong string and an absent result both fail the
        // comparison.
        const auto expected = c.next ? std::optional<std::string>(c.next) : std::nullopt;
        EXPECT_EQ(NextRunAfter(c.periodic, c.due), expected) << c.desc;
    }
}

// RunAllowed takes a due and a count and refuses a run once the range is used up. An unreadable
// due is refused as well.
TEST(NextRun, RangeEnds)
{
    const Variant threeRuns = periodic("08:00", daily(1), Variant::arrayOf({"20240101", 1, "3"}));
    // The count range is "3": the count 2 still allows the run of 3 January, and the count 3
    // refuses the run of the 4th.
    EXPECT_TRUE(RunAllowed(threeRuns, "2024-01-03 08:00:00", 2));
    EXPECT_FALSE(RunAllowed(threeRuns, "2024-01-04 08:00:00", 3));

    // The end date is compared by day, so any time on 31 May passes and midnight of 1 June does
    // not.
    const Variant untilMay = periodic("08:00", daily(1), Variant::arrayOf({"20240101", 2, "20240531"}));
    EXPECT_TRUE(RunAllowed(untilMay, "2024-05-31 23:59:59", 0)) << "a run on the end date still runs";
    EXPECT_FALSE(RunAllowed(untilMay, "2024-06-01 00:00:00", 0));

    // A range without an end allows a far date and a huge count.
    EXPECT_TRUE(RunAllowed(periodic("08:00", daily(1), never()), "2099-01-01 08:00:00", 1000000));
    EXPECT_FALSE(RunAllowed(threeRuns, "2024-01-03", 0)) << "a due that is no time";
}

// UpcomingRuns lists up to the given number of runs from the first one and stops early where the
// range ends. It can return fewer, or none.
TEST(NextRun, UpcomingRunsStopWhereTheRangeEnds)
{
    using Runs = std::vector<std::string>;
    // The 31st from 15 January clamps to 29 February and 30 April, and returns to the 31st in the
    // months between.
    EXPECT_EQ(UpcomingRuns(periodic("06:00", monthlyDay(1, 31), never("20240115")), 5),
              (Runs{"2024-01-31 06:00:00", "2024-02-29 06:00:00", "2024-03-31 06:00:00", "2024-04-30 06:00:00",
                    "2024-05-31 06:00:00"}));
    // The count 3 is given here as an integer rather than text, and it still ends the list after
    // three runs.
    EXPECT_EQ(UpcomingRuns(periodic("08:00", daily("2"), Variant::arrayOf({"20240101", 1, 3})), 5),
              (Runs{"2024-01-01 08:00:00", "2024-01-03 08:00:00", "2024-01-05 08:00:00"}));
    // The end date 7 June is itself a Friday, and its run is listed, so the end is inclusive.
    EXPECT_EQ(UpcomingRuns(periodic("09:00", weekly(1, 5), Variant::arrayOf({"20240515", 2, "20240607"})), 5),
              (Runs{"2024-05-17 09:00:00", "2024-05-24 09:00:00", "2024-05-31 09:00:00", "2024-06-07 09:00:00"}));
    // The first Friday, 17 May, already falls after the end date of 16 May.
    EXPECT_EQ(UpcomingRuns(periodic("09:00", weekly(1, 5), Variant::arrayOf({"20240515", 2, "20240516"})), 5), Runs{})
        << "the first run already after the end date";
    EXPECT_EQ(UpcomingRuns(periodic("23:00", hourly(1.5), never("20240531")), 3),
              (Runs{"2024-05-31 23:00:00", "2024-06-01 00:30:00", "2024-06-01 02:00:00"}));
}

// NextDueAfterRun takes the due that just ran, the current time and the runs done. If occurrences
// were missed it gives the latest one that is not after now. Otherwise it gives the next one after
// due. It gives nothing once the range is used up or now is unreadable.
TEST(NextRun, CatchUpGivesTheLatestMissedOccurrenceOnce)
{
    const Variant mondays = periodic("09:00", weekly(1, 1), never("20240506"));
    // Take "down for three weeks": due is Monday 6 May and now is Tuesday 28 May at noon. The
    // Mondays 13, 20 and 27 have passed, and only the 27th is returned, so missed runs are not
    // replayed one by one. Past an end date, the last run the range allows comes back instead.
    const struct {
        const char* desc;
        Variant periodic;
        const char* due;
        const char* now;
        std::int64_t runsDone;
        const char* next;
    } cases[] = {
        {"right after the run", mondays, "2024-05-06 09:00:00", "2024-05-06 09:00:05", 1, "2024-05-13 09:00:00"},
        {"down for three weeks", mondays, "2024-05-06 09:00:00", "2024-05-28 12:00:00", 1, "2024-05-27 09:00:00"},
        {"now exactly at an occurrence", mondays, "2024-05-06 09:00:00", "2024-05-20 09:00:00", 1, "2024-05-20 09:00:00"},
        {"months walk from the month, not the day", periodic("06:00", monthlyDay(1, 31), never()), "2024-01-31 06:00:00",
         "2024-05-01 00:00:00", 1, "2024-04-30 06:00:00"},
        {"hourly, 30 years later", periodic("00:00", hourly(1), never()), "2000-01-01 00:00:00", "2030-06-15 13:59:59", 1,
         "2030-06-15 13:00:00"},
        {"1.5 hours, 30 years later on an occurrence", periodic("00:00", hourly(1.5), never()), "2000-01-01 00:00:00",
         "2030-01-01 00:00:00", 1, "2030-01-01 00:00:00"},
        {"daily, 30 years later a second early", periodic("08:30", daily(1), never()), "2000-01-01 08:30:00",
         "2030-01-01 08:29:59", 1, "2029-12-31 08:30:00"},
        {"ended after 3 runs", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 1, "3"})), "2024-01-03 08:00:00",
         "2024-01-03 08:00:01", 3, nullptr},
        {"one of 3 runs left", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 1, "3"})), "2024-01-02 08:00:00",
         "2024-01-02 08:00:01", 2, "2024-01-03 08:00:00"},
        {"ended on the end date", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 2, "20240510"})),
         "2024-05-10 08:00:00", "2024-05-10 08:00:01", 10, nullptr},
        {"down past the end date: the last run the range allows", periodic("09:00", weekly(1, 1),
         Variant::arrayOf({"20240506", 2, "20240522"})), "2024-05-06 09:00:00", "2024-06-28 12:00:00", 1,
         "2024-05-20 09:00:00"},
        {"hourly, down past the end date", periodic("00:00", hourly(1), Variant::arrayOf({"20240101", 2, "20240102"})),
         "2024-01-01 00:00:00", "2024-03-01 00:00:00", 1, "2024-01-02 23:00:00"},
        {"a now that is no time", mondays, "2024-05-06 09:00:00", "tomorrow", 1, nullptr},
    };
    for (const auto& c : cases) {
        // As above, a null next expects nullopt.
        const auto expected = c.next ? std::optional<std::string>(c.next) : std::nullopt;
        EXPECT_EQ(NextDueAfterRun(c.periodic, c.due, c.now, c.runsDone), expected) << c.desc;
    }
}

// The arithmetic jump over missed days, weeks and hours must land where walking one
// occurrence at a time does.
TEST(NextRun, CatchUpJumpAgreesWithWalking)
{
    // An interval of 0.7 hours does not divide a day, so each day's occurrences start at other
    // minutes. That makes any arithmetic slip show against the walk.
    const Variant schedules[] = {daily(3), weekly(2, 4), hourly(1.5), hourly(0.7), monthlyWeekday(1, 4, 5)};
    const char* const nows[] = {"2024-01-01 00:00:00", "2024-01-09 10:30:00", "2024-03-01 00:00:00", "2024-07-15 17:42:13"};
    for (const Variant& schedule : schedules) {
        const Variant job = periodic("10:30", schedule, never());
        // Both paths start from the first run.
        const std::string due = *FirstRunTime(job);
        for (const char* now : nows) {
            // The walk starts at the next run after due, which is also the answer when now comes
            // before it, as with the first now.
            std::string walked = *NextRunAfter(job, due);
            // The walk steps while the next occurrence is not after now. Plain string comparison
            // works because the fixed-width "yyyy-mm-dd hh:mm:ss" text sorts in time order.
            for (auto after = NextRunAfter(job, walked); *after <= now; after = NextRunAfter(job, walked))
                walked = *after;
            EXPECT_EQ(NextDueAfterRun(job, due, now, 1), walked) << schedule << " now " << now;
        }
    }
}

// The server's next run of a monthly job is the first run the form would compute from
// the day after the last one, so the two can never disagree.
TEST(NextRun, MonthlyRunsAgreeWithTheFirstRunRule)
{
    // All 5 positions times 7 weekdays give 35 weekday schedules. Days 28 to 31 then add
    // month-length clamping.
    std::vector<Variant> schedules;
    for (int which = 0; which <= 4; ++which)
        for (int weekday = 0; weekday <= 6; ++weekday)
            schedules.push_back(monthlyWeekday(1, which, weekday));
    for (const int day : {1, 28, 29, 30, 31})
        schedules.push_back(monthlyDay(1, day));
    for (const Variant& schedule : schedules) {
        // Fifteen runs from December 2023 cross leap February 2024 and reach into 2025.
        const auto runs = UpcomingRuns(periodic("12:00", schedule, never("20231201")), 15);
        ASSERT_EQ(runs.size(), 15u) << schedule;
        for (std::size_t i = 1; i < runs.size(); ++i) {
            // The characters at 0–3, 5–6 and 8–9 turn "yyyy-mm-dd ..." into yyyymmdd, the form
            // AddToDateText and ComputeFirstRunDate use.
            const std::string previous = runs[i - 1].substr(0, 4) + runs[i - 1].substr(5, 2) + runs[i - 1].substr(8, 2);
            // The day after the previous run, taken as a start date, must yield the next run. For
            // day 31, a run on 2024-01-31 gives the start 20240201 and so 20240229.
            const std::string expected = ComputeFirstRunDate(AddToDateText(Variant(previous), "D", 1), schedule);
            EXPECT_EQ(runs[i].substr(0, 4) + runs[i].substr(5, 2) + runs[i].substr(8, 2), expected)
                << schedule << " after " << runs[i - 1];
        }
    }
}

// Each malformed array must make all five functions give no result, and none may throw. The run
// count of a kind-1 range must be present and above zero.
TEST(NextRun, UnreadableArrays)
{
    const struct {
        const char* desc;
        Variant periodic;
    } cases[] = {
        {"not an array", Variant("Y")},
        {"three elements", Variant::arrayOf({"Y", "08:00", daily(1)})},
        {"run time without its leading zero", periodic("8:00", daily(1), never())},
        {"hour 24", periodic("24:00", daily(1), never())},
        {"minute 60", periodic("08:60", daily(1), never())},
        {"another kind of schedule", periodic("08:00", Variant::arrayOf({4, 1}), never())},
        {"every 0 days", periodic("08:00", daily("0"), never())},
        {"days that are no number", periodic("08:00", daily("x"), never())},
        {"weekday 7", periodic("08:00", weekly(1, 7), never())},
        {"weekly without a weekday", periodic("08:00", Variant::arrayOf({1, "1"}), never())},
        {"every 0 months", periodic("08:00", monthlyDay(0, 15), never())},
        {"day 32", periodic("08:00", monthlyDay(1, 32), never())},
        {"the sixth weekday of the month", periodic("08:00", monthlyWeekday(1, 5, 1), never())},
        {"0 hours", periodic("08:00", hourly(0.0), never())},
        {"negative hours", periodic("08:00", hourly(-1.5), never())},
        {"hours below half a second", periodic("08:00", hourly(0.0001), never())},
        {"hours that are no number", periodic("08:00", hourly("often"), never())},
        {"a start that does not exist", periodic("08:00", daily(1), never("20230229"))},
        {"after 0 runs", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 1, "0"}))},
        {"after runs without a count", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 1}))},
        {"an end that is no date", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 2, "2024"}))},
        {"another kind of range", periodic("08:00", daily(1), Variant::arrayOf({"20240101", 3}))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstRunTime(c.periodic), std::nullopt) << c.desc;
        EXPECT_EQ(NextRunAfter(c.periodic, "2024-05-15 08:00:00"), std::nullopt) << c.desc;
        EXPECT_FALSE(RunAllowed(c.periodic, "2024-05-15 08:00:00", 0)) << c.desc;
        EXPECT_EQ(NextDueAfterRun(c.periodic, "2024-05-15 08:00:00", "2024-06-15 08:00:00", 1), std::nullopt) << c.desc;
        EXPECT_TRUE(UpcomingRuns(c.periodic, 5).empty()) << c.desc;
    }
}

} // namespace
} // namespace corvane::schedule
