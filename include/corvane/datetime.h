#pragma once

#include <corvane/export.h>

#include <optional>

namespace corvane {

/// A date-time as the platform's date convention holds it: whole days since
/// 30 December 1899 plus the time of day as a fraction; 0 stands for "no date".
struct DateTimeParts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

/// Years 1..9999, months 1..12, days within the month.
CORVANE_SDK_API bool isValidDate(int year, int month, int day);
CORVANE_SDK_API bool isLeapYear(int year);
/// The day count of a date, or nullopt when the date does not exist.
CORVANE_SDK_API std::optional<double> encodeDate(int year, int month, int day);
/// The fraction of a day, or nullopt for an impossible time.
CORVANE_SDK_API std::optional<double> encodeTime(int hour, int minute, int second, int millisecond);
/// Splits a day count into its parts (rounded to the millisecond). Values outside
/// years 1..9999 give all zeros.
CORVANE_SDK_API DateTimeParts decodeDateTime(double value);
/// The local date and time now.
CORVANE_SDK_API double currentDateTime();

} // namespace corvane
