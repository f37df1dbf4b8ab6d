// The first run of a periodic job for each kind of schedule.
#include "schedule/first_run.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::schedule {
namespace {

TEST(FirstRun, EveryKindOfSchedule)
{
    // Each builder wraps its details behind the schedule kind. Week counts, month counts and the
    // day of the month go in as text, while weekday and which-occurrence stay integers.
    const auto weekly = [](int weeks, int weekday) { return Variant::arrayOf({1, Variant::arrayOf({std::to_string(weeks), weekday})}); };
    const auto monthlyDay = [](int months, int day) {
        return Variant::arrayOf({2, Variant::arrayOf({0, std::to_string(months), std::to_string(day)})});
    };
    const auto monthlyWeekday = [](int months, int which, int weekday) {
        return Variant::arrayOf({2, Variant::arrayOf({1, std::to_string(months), which, weekday})});
    };
    // Dates are yyyymmdd text, and an empty expected date means no first date is given. Every
    // second week skips the nearest day: weekly(2, 5) from Wednesday 15 May ignores Friday the
    // 17th and lands on the 24th. A day past the month's end is clamped, so the 31st in April
    // gives the 30th.
    const struct {
        const char* desc;
        const char* start;
        Variant schedule;
        const char* first;
    } cases[] = {
        {"every day", "20240515", Variant::arrayOf({0, "1"}), "20240515"},
        {"weekly, Monday after a Wednesday", "20240515", weekly(1, 1), "20240520"},
        {"weekly, Friday", "20240515", weekly(1, 5), "20240517"},
        {"every two weeks, Friday", "20240515", weekly(2, 5), "20240524"},
        {"weekly, the start's own weekday", "20240515", weekly(1, 3), "20240515"},
        {"monthly on the 31st in April", "20240415", monthlyDay(1, 31), "20240430"},
        {"monthly on the 10th after the 15th", "20240415", monthlyDay(1, 10), "20240510"},
        {"last Sunday, start on one", "20240331", monthlyWeekday(1, 4, 0), "20240331"},
        {"last Sunday, start the day after", "20240401", monthlyWeekday(1, 4, 0), "20240428"},
        {"first Monday already past", "20240710", monthlyWeekday(1, 0, 1), "20240805"},
        {"every so many hours", "20240515", Variant::arrayOf({3, 1.5}), ""},
        {"no start date", "", Variant::arrayOf({0, "1"}), ""},
    };
    // All cases share one test, so desc names the failing one.
    for (const auto& c : cases)
        EXPECT_EQ(ComputeFirstRunDate(c.start, c.schedule), c.first) << c.desc;
}

} // namespace
} // namespace corvane::schedule
