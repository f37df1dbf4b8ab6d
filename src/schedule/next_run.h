#pragma once

// The runs of a periodic job after its first: the times the application server's job
// runner gives each next run, and the list of coming runs shown before the first. Times
// are local wall-clock texts "YYYY-MM-DD HH:MM:SS", as the job table stores them; a day
// always has 24 hours here, so a job keeps its run time across a change of clocks.
//
// `periodic` is the job's periodic array, 0-based: "Y", the run time "HH:MM", the
// schedule [kind, detail] (see ComputeFirstRunDate; kind 3 runs every so many hours,
// detail the hours as a floating-point value) and the range [start "YYYYMMDD", 0] (never
// ends), [start, 1, N] (ends after N runs) or [start, 2, end "YYYYMMDD"] (a run on the
// end date still runs). Every routine gives nullopt, false or nothing for an array it
// cannot read or a time outside years 1..9999, and none throws.

#include <corvane/variant.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::schedule {

/// The first run: the first run date from the start (every so many hours: the start
/// itself) at the run time.
std::optional<std::string> FirstRunTime(const Variant& periodic);

/// The occurrence after the one due at `due`: N days or 7·N weeks later; on day D (or
/// the last day) or on the K-th or last weekday of the month M months after due's month,
/// whatever due's own day was; those at the run time. Every so many hours: due plus the
/// hours rounded to whole seconds.
std::optional<std::string> NextRunAfter(const Variant& periodic, const std::string& due);

/// Whether a run due at `due` may still be made after `runsBefore` runs: false once N
/// runs were made or when due's date is after the end date.
bool RunAllowed(const Variant& periodic, const std::string& due, std::int64_t runsBefore);

/// The next due time after the run due at `due`, `runsDone` runs made in all: the latest
/// occurrence not after `now` when several were missed (a server that was down makes up
/// for them with one run), else the next one. nullopt when the job has ended.
std::optional<std::string> NextDueAfterRun(const Variant& periodic, const std::string& due, const std::string& now,
                                           std::int64_t runsDone);

/// The first `count` run times from the first run on, fewer where the range ends.
std::vector<std::string> UpcomingRuns(const Variant& periodic, std::size_t count);

} // namespace corvane::schedule
