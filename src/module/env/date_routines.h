#pragma once

// Dates as the condition forms show them and as they travel to the server. A date value
// is a day count from 30 December 1899 (0 = no date); an eight-digit date text is
// "YYYYMMDD" ("" = no date). Date styles: 1 year-month-day, 2 month-day-year,
// 3 day-month-year, 4 and 5 year of the Republic (year - 1911, at least 2 and 3 digits)
// then month and day. No routine throws; bad input gives 0, "" or false.

#include <corvane/variant.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::module {

/// The date of an eight-character "YYYYMMDD" text; 0 for any other length, a part that
/// is not a number or 0, or a date that does not exist.
double DateTextToDate(std::string_view text);
/// True for "" and for a text whose first eight characters make a date and which lies
/// between "17530101" and "99991231" compared as text.
bool IsValidDateText(std::string_view text);
/// The date (a date text, plain or wide, or a date value) moved by `count` units "Y",
/// "M" or "D" (any letter case), as "YYYYMMDD". Months keep the day or take the month's
/// last day; a year step onto a missing 29 February keeps the date. "" for no date, any
/// other unit, another kind of value, or a result outside years 1..9999.
std::string AddToDateText(const Variant& date, std::string_view unit, std::int64_t count);
/// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
/// The date in a style, the numbers joined by the first character of the separator;
/// "" for no date; `unchanged` (the caller's current text) for a style outside 1..5.
std::string FormatDateByStyle(int style, std::string_view separator, double date, std::string_view unchanged = {});
/// Year and month only: styles 1, 4 and 5 year first, styles 2 and 3 month first.
std::string FormatYearMonthByStyle(int style, std::string_view separator, double date,
                                   std::string_view unchanged = {});
/// A date entered in a style; 0 when a field is missing or not a positive number, the
/// style is outside 1..5 or the month does not exist. The day is not checked against the
/// month (2024/2/31 in style 1 is 2 March 2024).
double ParseDateByStyle(std::string_view text, int style, std::string_view separator);

} // namespace corvane::module
