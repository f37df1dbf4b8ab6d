#pragma once

// The dynamic date fields of a periodic job: how its date conditions move with each run.

#include <corvane/variant.h>

#include <string>

namespace corvane::schedule {

/// The option value array with its changing date conditions set for a run on `runDate`
/// (eight digits). `dynamicFields` is [n, entry 1 .. entry n], each a relative-date entry
/// with its condition's index after the type; a ticked rule of zeros puts the run date
/// itself, any other ticked rule the run date moved by it (a year-month field its first
/// six digits); unticked rules leave the value as entered. A job that runs every so many
/// hours has no run date of its own: its dates move from the cycle's start date (element
/// 3 of the periodic array, [start, ...]). An entry without a condition index (a date
/// control that sends no value) moves nothing. The empty text when an entry cannot be
/// read or names no element of the value array.
Variant ResolveFirstRun(const Variant& values, const Variant& periodic, const Variant& dynamicFields,
                        const std::string& runDate);

} // namespace corvane::schedule
