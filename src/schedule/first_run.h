#pragma once

// When a periodic job first runs: the same rule for the form that submits it and for the
// server that computes its later runs.

#include <corvane/variant.h>

#include <string>

namespace corvane::schedule {

/// The first run date (eight digits) on or after the start date for a schedule
/// [kind, detail]: 0 every so many days (the start itself); 1 every N weeks on a weekday
/// (detail [N, weekday 0 Sunday .. 6 Saturday]); 2 every N months on a day (detail [0, N,
/// day], the month's last day when it is shorter) or on the first to fourth or the last
/// (4) weekday of the month (detail [1, N, which, weekday]). "" for another kind (every
/// so many hours runs from the start's time) or a start that is no date.
std::string ComputeFirstRunDate(const std::string& startDate, const Variant& schedule);

} // namespace corvane::schedule
