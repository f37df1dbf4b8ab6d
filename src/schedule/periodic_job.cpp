/*
 * Turns a periodic job's variant array into a PeriodicJob and checks its shape and ranges along
 * the way. read takes the run time, keeps the schedule as stored, and then lets readSchedule fill
 * the frequency fields and readRange the start and end fields. If any step fails, the whole read
 * gives nullopt. Numbers go through number, which accepts integers or their texts within 32 bits,
 * and numberIn adds a closed range to that. Every array is indexed from its own low bound, so
 * arrays not based at 0 read the same way.
 */
#include "schedule/periodic_job.h"

#include "schedule/date_text.h"

#include "platform/text.h"

#include <cmath>
#include <exception>
#include <limits>

namespace corvane::schedule {

namespace {

// A number of the array: an integer, or its text as the form sends it. A value out of
// 32 bits is as unreadable as a word, as it is when the first run is computed.
std::optional<std::int64_t> number(const Variant& value)
{
    // Stays empty for every kind but text and integer, so a float or bool count is unreadable
    // rather than truncated.
    std::optional<std::int64_t> result;
    switch (value.kind()) {
    case Variant::Kind::Text:
    case Variant::Kind::WideText:
        result = platform::parseInteger(value.toText());
        break;
    case Variant::Kind::Integer:
        result = value.asInteger();
        break;
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
    case Variant::Kind::Bool:
    case Variant::Kind::Float:
    case Variant::Kind::DateTime:
    case Variant::Kind::Dispatch:
    case Variant::Kind::Array:
        break;
    }
    // Applies to parsed texts too: "3000000000" parses but is rejected here.
    if (result && (*result < std::numeric_limits<std::int32_t>::min() || *result > std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return result;
}

// Both bounds are inclusive, so a weekday of 7 against 0..6 gives nullopt.
std::optional<std::int64_t> numberIn(const Variant& value, std::int64_t low, std::int64_t high)
{
    const auto n = number(value);
    return n && *n >= low && *n <= high ? n : std::nullopt;
}

// The elements of an array with at least `count` of them, counted from its low bound.
bool hasElements(const Variant& value, std::int64_t count)
{
    // Elements beyond `count` are ignored, and a two-dimensional array fails however many elements
    // it has.
    return value.isArray() && value.dimensions() == 1 && value.bounds().count() >= count;
}

// "HH:MM", two digits each.
std::optional<int> runTimeOf(const Variant& value)
{
    if (!value.isText())
        return std::nullopt;
    const std::string text = value.toText();
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
    // The size test comes first, so digit never reads past the text; "9:30" fails, and "09:30"
    // passes on to give 34200 seconds.
    if (text.size() != 5 || text[2] != ':' || digit(0) < 0 || digit(1) < 0 || digit(3) < 0 || digit(4) < 0)
        return std::nullopt;
    const int hour = digit(0) * 10 + digit(1);
    const int minute = digit(3) * 10 + digit(4);
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return hour * 3600 + minute * 60;
}

// Reads [kind, detail] from the schedule's own low bound and writes only the fields its kind uses.
bool readSchedule(const Variant& schedule, PeriodicJob& job)
{
    if (!hasElements(schedule, 2))
        return false;
    const std::int32_t low = schedule.lowBound();
    const auto kind = number(schedule.at(low));
    const Variant& detail = schedule.at(low + 1);
    if (!kind)
        return false;
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    switch (*kind) {
    case 0: {
        job.frequency = Frequency::Days;
        // Detail is a bare number here, not an array; on failure every is left 0, but the false
        // return discards the job.
        const auto days = numberIn(detail, 1, most);
        job.every = days.value_or(0);
        return days.has_value();
    }
    case 1: {
        if (!hasElements(detail, 2))
            return false;
        const auto weeks = numberIn(detail.at(detail.lowBound()), 1, most);
        const auto weekday = numberIn(detail.at(detail.lowBound() + 1), 0, 6);
        if (!weeks || !weekday)
            return false;
        job.frequency = Frequency::Weeks;
        job.every = *weeks;
        job.weekday = static_cast<int>(*weekday);
        return true;
    }
    // The month-day form needs three detail elements, and the month-weekday form needs four.
    case 2: {
        if (!hasElements(detail, 3))
            return false;
        const std::int32_t d0 = detail.lowBound();
        const auto form = number(detail.at(d0));
        const auto months = numberIn(detail.at(d0 + 1), 1, most);
        if (!form || !months)
            return false;
        job.every = *months;
        if (*form == 0) {
            const auto day = numberIn(detail.at(d0 + 2), 1, 31);
            job.frequency = Frequency::MonthDay;
            job.day = static_cast<int>(day.value_or(0));
            return day.has_value();
        }
        // A form other than 0 or 1 is rejected.
        if (*form != 1 || !hasElements(detail, 4))
            return false;
        const auto which = numberIn(detail.at(d0 + 2), 0, 4);
        const auto weekday = numberIn(detail.at(d0 + 3), 0, 6);
        if (!which || !weekday)
            return false;
        job.frequency = Frequency::MonthWeekday;
        job.which = static_cast<int>(*which);
        job.weekday = static_cast<int>(*weekday);
        return true;
    }
    case 3: {
        // Above ten thousand years no run can follow anyway, and the seconds stay far
        // inside 64 bits.
        const bool readable = detail.kind() == Variant::Kind::Integer || detail.kind() == Variant::Kind::Float || detail.isText();
        // A bool, null or array detail counts as 0 hours and fails the check below.
        const double hours = readable ? detail.toDouble() : 0;
        if (!std::isfinite(hours) || hours <= 0 || hours > 24.0 * 366 * 10000)
            return false;
        job.frequency = Frequency::Hours;
        // 1.5 hours gives 5400 seconds; 0.0001 hours rounds to 0 and is rejected by the return.
        job.periodSeconds = std::llround(hours * 3600);
        return job.periodSeconds >= 1;
    }
    default:
        return false;
    }
}

// The start must be text that names a real date; it is stored as text before the end kind is read.
bool readRange(const Variant& range, PeriodicJob& job)
{
    if (!hasElements(range, 2))
        return false;
    const std::int32_t low = range.lowBound();
    const Variant& start = range.at(low);
    if (!start.isText() || DateTextToDate(start.toText()) == 0)
        return false;
    job.startDate = start.toText();
    const auto kind = number(range.at(low + 1));
    if (!kind)
        return false;
    switch (*kind) {
    case 0:
        job.end = RangeEnd::Never;
        return true;
    case 1: {
        // A missing third element, or a count below 1, fails the read.
        const auto runs = hasElements(range, 3) ? numberIn(range.at(low + 2), 1, std::numeric_limits<std::int32_t>::max())
                                                : std::nullopt;
        job.end = RangeEnd::AfterRuns;
        job.runLimit = runs.value_or(0);
        return runs.has_value();
    }
    case 2: {
        if (!hasElements(range, 3) || !range.at(low + 2).isText())
            return false;
        job.end = RangeEnd::AfterDate;
        // 0 from DateTextToDate marks an unreadable end date.
        job.endDate = DateTextToDate(range.at(low + 2).toText());
        return job.endDate != 0;
    }
    default:
        return false;
    }
}

} // namespace

std::optional<PeriodicJob> PeriodicJob::read(const Variant& periodic)
{
    try {
        // Four elements are needed, but the first one ("Y") is never looked at.
        if (!hasElements(periodic, 4))
            return std::nullopt;
        const std::int32_t low = periodic.lowBound();
        PeriodicJob job;
        const auto runTime = runTimeOf(periodic.at(low + 1));
        if (!runTime)
            return std::nullopt;
        job.runTime = *runTime;
        job.schedule = periodic.at(low + 2);
        // The range is not read when the schedule fails, and either failure discards the partly
        // filled job.
        if (!readSchedule(job.schedule, job) || !readRange(periodic.at(low + 3), job))
            return std::nullopt;
        return job;
    } catch (const std::exception&) {
        // A text that is no number where hours belong, an array of another shape.
        return std::nullopt;
    }
}

} // namespace corvane::schedule
