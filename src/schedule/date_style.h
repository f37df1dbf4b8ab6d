#pragma once

// Dates as the user reads them: the five date styles of the company.

#include <string>
#include <string_view>

namespace corvane::schedule {

/// Years of the Republic calendar count from 1912: year - 1911.
inline constexpr int RepublicYearOffset = 1911;

/// The date (a day count) in a style: 1 year, month, day; 2 month, day, year; 3 day,
/// month, year; 4 and 5 the Republic year (at least two and three digits), month, day;
/// the numbers joined by the first character of the separator. "" for no date;
/// `unchanged` (the caller's current text) for a style outside 1..5.
std::string FormatDateByStyle(int style, std::string_view separator, double date, std::string_view unchanged = {});
/// Year and month only: styles 1, 4 and 5 year first, styles 2 and 3 month first.
std::string FormatYearMonthByStyle(int style, std::string_view separator, double date,
                                   std::string_view unchanged = {});

} // namespace corvane::schedule
