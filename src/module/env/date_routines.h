#pragma once

// Dates as the condition forms show them and as they travel to the server. A date value
// is a day count from 30 December 1899 (0 = no date); an eight-digit date text is
// "YYYYMMDD" ("" = no date). Date styles: 1 year-month-day, 2 month-day-year,
// 3 day-month-year, 4 and 5 year of the Republic (year - 1911, at least 2 and 3 digits)
// then month and day. No routine throws; bad input gives 0, "" or false.

#include "schedule/date_style.h"
#include "schedule/date_text.h"

#include <corvane/variant.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::module {

// The eight-digit date texts and their arithmetic are the schedule library's.
using schedule::AddToDateText;
using schedule::DateTextToDate;
using schedule::DateToDateText;
using schedule::DaysInMonth;
using schedule::FormatDateByStyle;
using schedule::FormatYearMonthByStyle;
using schedule::IsValidDateText;

/// A date entered in a style; 0 when a field is missing or not a positive number, the
/// style is outside 1..5 or the month does not exist. The day is not checked against the
/// month (2024/2/31 in style 1 is 2 March 2024).
double ParseDateByStyle(std::string_view text, int style, std::string_view separator);

} // namespace corvane::module
