#pragma once

// Eight-digit date texts ("YYYYMMDD", "" for no date) and their arithmetic: the rules the
// condition forms, the periodic schedule and the server's job runner share. A date value
// is a day count from 30 December 1899 (0 = no date). No routine throws; bad input gives
// 0, "" or false. Without Qt.

#include <corvane/datetime.h>
#include <corvane/variant.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::schedule {

/// A day count within years 1..9999.
bool isInDateRange(double value);
/// The parts of a date value; nullopt for 0 (no date) and outside years 1..9999.
std::optional<DateTimeParts> dateParts(double value);
/// The eight-digit text of a date value; "" for no date and outside years 1..9999.
std::string DateToDateText(double value);
/// 1 for Sunday to 7 for Saturday.
int DayOfWeek(double value);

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

} // namespace corvane::schedule
