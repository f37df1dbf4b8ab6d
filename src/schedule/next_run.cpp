#include "schedule/next_run.h"

#include "schedule/date_text.h"
#include "schedule/first_run.h"
#include "schedule/periodic_job.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

namespace corvane::schedule {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// A wall-clock time as seconds from the day count's origin. The job table's times carry
// no zone, so the arithmetic is on the calendar alone.
using Moment = std::int64_t;

std::int64_t dayOf(Moment moment)
{
    return moment >= 0 ? moment / SecondsPerDay : -((-moment + SecondsPerDay - 1) / SecondsPerDay);
}

Moment momentOf(double day, int secondOfDay)
{
    return static_cast<std::int64_t>(day) * SecondsPerDay + secondOfDay;
}

// "YYYY-MM-DD HH:MM:SS" exactly.
std::optional<Moment> parseMoment(std::string_view text)
{
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return std::nullopt;
    }
    const auto part = [&](std::size_t pos, std::size_t length) {
        int value = 0;
        for (std::size_t i = pos; i < pos + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const auto day = encodeDate(part(0, 4), part(5, 2), part(8, 2));
    const int hour = part(11, 2), minute = part(14, 2), second = part(17, 2);
    if (!day || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return momentOf(*day, (hour * 60 + minute) * 60 + second);
}

std::optional<std::string> formatMoment(Moment moment)
{
    const auto day = static_cast<double>(dayOf(moment));
    if (!isInDateRange(day))
        return std::nullopt;
    const DateTimeParts date = decodeDateTime(day);
    const auto second = static_cast<int>(moment - dayOf(moment) * SecondsPerDay);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", date.year, date.month, date.day, second / 3600,
                  second / 60 % 60, second % 60);
    return std::string(buffer);
}

// The first day of the month `months` after the month of `day`; nullopt outside years 1..9999.
std::optional<double> monthAfter(double day, std::int64_t months)
{
    const DateTimeParts parts = decodeDateTime(day);
    const std::int64_t index = std::int64_t(parts.year) * 12 + (parts.month - 1) + months;
    if (index < 12 || index >= 10000 * 12)
        return std::nullopt;
    return encodeDate(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 1);
}

// The K-th (0..3) or the last (4) weekday (0 Sunday .. 6 Saturday) of the month that
// starts on `first`: the rule ComputeFirstRunDate follows for the first run.
double weekdayOfMonth(double first, int which, int weekday)
{
    const DateTimeParts parts = decodeDateTime(first);
    if (which < 4)
        return first + (weekday + 1 - DayOfWeek(first) + 7) % 7 + 7 * which;
    const double last = first + DaysInMonth(parts.year, parts.month) - 1;
    return last - (DayOfWeek(last) - (weekday + 1) + 7) % 7;
}

std::optional<Moment> nextMoment(const PeriodicJob& job, Moment due)
{
    const auto day = static_cast<double>(dayOf(due));
    std::optional<double> next;
    switch (job.frequency) {
    case Frequency::Days:
        next = day + static_cast<double>(job.every);
        break;
    case Frequency::Weeks:
        next = day + 7 * static_cast<double>(job.every);
        break;
    case Frequency::MonthDay:
        // From the month, not from due's day: a run moved to the 30th of April goes back
        // to the 31st in May.
        if (const auto first = monthAfter(day, job.every)) {
            const DateTimeParts parts = decodeDateTime(*first);
            next = *first + std::min(job.day, DaysInMonth(parts.year, parts.month)) - 1;
        }
        break;
    case Frequency::MonthWeekday:
        if (const auto first = monthAfter(day, job.every))
            next = weekdayOfMonth(*first, job.which, job.weekday);
        break;
    case Frequency::Hours:
        return due + job.periodSeconds;
    }
    if (!next || !isInDateRange(*next))
        return std::nullopt;
    return momentOf(*next, job.runTime);
}

std::optional<Moment> firstMoment(const PeriodicJob& job)
{
    const std::string date =
        job.frequency == Frequency::Hours ? job.startDate : ComputeFirstRunDate(job.startDate, job.schedule);
    const double day = DateTextToDate(date);
    return day == 0 ? std::nullopt : std::optional(momentOf(day, job.runTime));
}

bool allowed(const PeriodicJob& job, Moment due, std::int64_t runsBefore)
{
    switch (job.end) {
    case RangeEnd::Never:
        return true;
    case RangeEnd::AfterRuns:
        return runsBefore < job.runLimit;
    case RangeEnd::AfterDate:
        return static_cast<double>(dayOf(due)) <= job.endDate;
    }
    return false;
}

std::optional<std::string> text(std::optional<Moment> moment)
{
    return moment ? formatMoment(*moment) : std::nullopt;
}

} // namespace

std::optional<std::string> FirstRunTime(const Variant& periodic)
{
    try {
        const auto job = PeriodicJob::read(periodic);
        return job ? text(firstMoment(*job)) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> NextRunAfter(const Variant& periodic, const std::string& due)
{
    try {
        const auto job = PeriodicJob::read(periodic);
        const auto moment = parseMoment(due);
        return job && moment ? text(nextMoment(*job, *moment)) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RunAllowed(const Variant& periodic, const std::string& due, std::int64_t runsBefore)
{
    const auto job = PeriodicJob::read(periodic);
    const auto moment = parseMoment(due);
    return job && moment && allowed(*job, *moment, runsBefore);
}

std::optional<std::string> NextDueAfterRun(const Variant& periodic, const std::string& due, const std::string& now,
                                           std::int64_t runsDone)
{
    try {
        const auto job = PeriodicJob::read(periodic);
        const auto dueMoment = parseMoment(due);
        const auto nowMoment = parseMoment(now);
        if (!job || !dueMoment || !nowMoment)
            return std::nullopt;
        auto next = nextMoment(*job, *dueMoment);
        if (!next)
            return std::nullopt;
        // The catch-up is the latest missed occurrence that the range still allows: a
        // server that was down past the end date still makes up the last run before it.
        Moment catchUpTo = *nowMoment;
        if (job->end == RangeEnd::AfterDate)
            catchUpTo = std::min(catchUpTo, momentOf(job->endDate, SecondsPerDay - 1));
        // After the first step days, weeks and hours advance by a fixed number of seconds:
        // jump over the missed ones at once, so that an hourly job after years of standstill
        // costs no more than one due.
        const std::int64_t step = job->frequency == Frequency::Days    ? job->every * SecondsPerDay
                                  : job->frequency == Frequency::Weeks ? 7 * job->every * SecondsPerDay
                                  : job->frequency == Frequency::Hours ? job->periodSeconds
                                                                       : 0;
        if (step > 0 && catchUpTo - *next >= step)
            *next += (catchUpTo - *next) / step * step - step;
        // Months stay a walk; it ends at year 9999 after at most 120000 steps.
        for (auto after = nextMoment(*job, *next); after && *after <= catchUpTo; after = nextMoment(*job, *next))
            next = after;
        if (!allowed(*job, *next, runsDone))
            return std::nullopt;
        return formatMoment(*next);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> UpcomingRuns(const Variant& periodic, std::size_t count)
{
    std::vector<std::string> runs;
    try {
        const auto job = PeriodicJob::read(periodic);
        std::optional<Moment> moment = job ? firstMoment(*job) : std::nullopt;
        for (std::int64_t made = 0; moment && runs.size() < count && allowed(*job, *moment, made); ++made) {
            const auto time = formatMoment(*moment);
            if (!time)
                break;
            runs.push_back(*time);
            moment = nextMoment(*job, *moment);
        }
    } catch (const std::exception&) {
        // What was computed stays.
    }
    return runs;
}

} // namespace corvane::schedule
