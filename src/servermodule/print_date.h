#pragma once

#include <string>
#include <string_view>

namespace corvane::servermodule {

/// The print date as the report shows it, in one of the five date styles: 1 year, month,
/// day; 2 month, day, year; 3 day, month, year; 4 and 5 the Republic year (year - 1911,
/// at least two and three digits), month, day. The parts are joined by the company's
/// date separator. `digits` is "YYYYMMDD"; a text that is not a date is shown as it stands.
std::string formatPrintDate(std::string_view digits, int style, std::string_view separator);

/// Today's date as "YYYYMMDD" (local time).
std::string todayDigits();

} // namespace corvane::servermodule
