#pragma once

// A periodic job's array ("Y", run time "HH:MM", schedule, range) read and checked once,
// so that the rules of its runs work on plain numbers.

#include <corvane/variant.h>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::schedule {

/// How often a periodic job runs: schedule kinds 0, 1, 2 (on a day or on a weekday of
/// the month) and 3.
enum class Frequency { Days, Weeks, MonthDay, MonthWeekday, Hours };

/// When a periodic job's runs end: range kinds 0, 1 and 2.
enum class RangeEnd { Never, AfterRuns, AfterDate };

struct PeriodicJob {
    Variant schedule;             ///< [kind, detail] as stored, for ComputeFirstRunDate
    Frequency frequency = Frequency::Days;
    std::int64_t every = 1;       ///< days, weeks or months between runs, at least 1
    int day = 1;                  ///< MonthDay: 1..31, the month's last day when shorter
    int which = 0;                ///< MonthWeekday: 0..3 first to fourth, 4 the last
    int weekday = 0;              ///< Weeks, MonthWeekday: 0 Sunday .. 6 Saturday
    std::int64_t periodSeconds = 0; ///< Hours: the period rounded to whole seconds, at least 1
    int runTime = 0;              ///< the daily run time in seconds after midnight
    std::string startDate;        ///< eight digits
    RangeEnd end = RangeEnd::Never;
    std::int64_t runLimit = 0;    ///< AfterRuns: at least 1
    double endDate = 0;           ///< AfterDate: a day count; a run on it still runs

    /// nullopt when the array has another shape or a value cannot be read or is out of
    /// its range (a count below 1, hours not above 0, a date that does not exist).
    /// Numbers may be integers or their texts. Never throws.
    static std::optional<PeriodicJob> read(const Variant& periodic);
};

} // namespace corvane::schedule
