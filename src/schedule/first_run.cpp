/*
 * Works out the first run date of a schedule from a start date: kind 0 gives the start itself, 1 a
 * weekday some weeks on, 2 a day or a weekday of a month. Weekdays in the detail count from 0, so
 * 1 is added to match DayOfWeek. Month candidates come from monthStart and monthEnd, built on
 * AddToDateText.
 */
#include "schedule/first_run.h"

#include "schedule/date_text.h"

#include "platform/text.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <exception>

namespace corvane::schedule {

namespace {

// A number of the schedule: an integer, or its text.
int number(const Variant& value)
{
    // parseInteger accepts blanks, a sign and hexadecimal forms; unreadable text counts as 0.
    if (value.isText())
        return static_cast<int>(platform::parseInteger(value.toText()).value_or(0));
    return value.toInt32();
}

// The first and the last day of the month `months` after the start's.
double monthStart(const std::string& start, int months)
{
    const std::string moved = AddToDateText(Variant(start), "M", months);
    // Example: 20240131 moved one month is 20240229, whose first six digits give 1 February 2024;
    // an empty result gives 0.
    return moved.size() == 8 ? DateTextToDate(moved.substr(0, 6) + "01") : 0;
}

double monthEnd(double first)
{
    const DateTimeParts parts = decodeDateTime(first);
    return first + DaysInMonth(parts.year, parts.month) - 1;
}

} // namespace

std::string ComputeFirstRunDate(const std::string& startDate, const Variant& schedule)
{
    try {
        const double start = DateTextToDate(startDate);
        if (start == 0 || !schedule.isArray())
            return {};
        const std::int32_t low = schedule.lowBound();
        const int kind = schedule.at(low).toInt32();
        const Variant& detail = schedule.at(low + 1);
        switch (kind) {
        case 0:
            return DateToDateText(start);
        case 1: {
            const int weeks = number(detail.at(detail.lowBound()));
            const int target = number(detail.at(detail.lowBound() + 1)) + 1;
            const int current = DayOfWeek(start);
            // Example: a Wednesday (4) start, weeks 1, weekday 0 (target 1) gives 7 + (1 - 4) = 4
            // days; weekday 5 (target 6) gives 2 days.
            const int days = target >= current ? 7 * (weeks - 1) + (target - current) : 7 * weeks + (target - current);
            return DateToDateText(start + days);
        }
        case 2: {
            const std::int32_t d0 = detail.lowBound();
            const int months = number(detail.at(d0 + 1));
            const int startDay = decodeDateTime(start).day;
            if (number(detail.at(d0)) == 0) {
                const int day = number(detail.at(d0 + 2));
                // A day not before the start's day stays in month offset months - 1; an earlier
                // one goes a month further: start 15 January, day 10, months 1 gives 10 February.
                const double first = monthStart(startDate, day >= startDay ? months - 1 : months);
                if (first == 0)
                    return {};
                // The day of that month, or its last day when the month is shorter.
                return DateToDateText(std::min(first + day - 1, monthEnd(first)));
            }
            const int which = number(detail.at(d0 + 2));
            const int target = number(detail.at(d0 + 3)) + 1;
            double result = 0;
            for (const int offset : {months - 1, months}) {
                const double first = monthStart(startDate, offset);
                if (first == 0)
                    return {};
                if (which < 4) {
                    const int c = target - DayOfWeek(first);
                    // The first target weekday is c days in, or c + 7 when c is negative, then
                    // which more weeks: a month starting Thursday (5), Monday (2), which 0 gives
                    // the 5th.
                    result = first + (c >= 0 ? c + 7 * which : c + 7 * (which + 1));
                } else {
                    const double last = monthEnd(first);
                    const int d = DayOfWeek(last) - target;
                    // which 4 or more takes the last target weekday, stepping back from the
                    // month's last day.
                    result = last - (d >= 0 ? d : d + 7);
                }
                // When the earlier month's candidate falls before the start, the next month's is
                // kept.
                if (result >= start)
                    break;
            }
            return DateToDateText(result);
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace corvane::schedule
