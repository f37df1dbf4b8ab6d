/*
 * Converts between day counts, date parts and eight-digit texts, and moves dates by days, months
 * or years. The private helpers check that a value lies within years 1..9999 before decoding it,
 * splitDate adding the rule that 0 is no date; the public functions are thin layers over them.
 * Text parts are read through platform::parseDecimal and results written with eightDigits.
 */
#include "schedule/date_text.h"

#include "platform/text.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace corvane::schedule {

namespace {

// The day counts of 1 January 1 and of the day after 31 December 9999.
double firstDay() { return *encodeDate(1, 1, 1); }
// The end is exclusive, so a time of day on 31 December 9999 still lies inside.
double endDay() { return *encodeDate(9999, 12, 31) + 1; }

bool inDateRange(double value)
{
    // isfinite turns NaN and infinities away before the comparisons and decodeDateTime.
    return std::isfinite(value) && value >= firstDay() && value < endDay();
}

// The parts of a day count; nullopt outside years 1..9999.
std::optional<DateTimeParts> splitDay(double value)
{
    if (!inDateRange(value))
        return std::nullopt;
    const DateTimeParts parts = decodeDateTime(value);
    if (parts.year == 0)
        return std::nullopt;
    return parts;
}

// As splitDay, and nullopt for 0, which stands for no date.
std::optional<DateTimeParts> splitDate(double value)
{
    return value == 0 ? std::nullopt : splitDay(value);
}

// A part of a date text read as a number; 0 when it is not one or does not fit.
int datePart(std::string_view text, std::size_t pos, std::size_t length)
{
    // substr clamps the length at the end of the text, so a short last part is read as far as it
    // goes.
    if (pos >= text.size())
        return 0;
    const auto value = platform::parseDecimal(text.substr(pos, length));
    // A value outside int and an unreadable part both give 0, which callers treat as a bad part.
    return value && *value >= INT32_MIN && *value <= INT32_MAX ? static_cast<int>(*value) : 0;
}

std::string eightDigits(const DateTimeParts& t)
{
    char buffer[16];
    // Year 1 gives "00010101"; callers pass only years 1..9999, so the year stays four digits.
    std::snprintf(buffer, sizeof buffer, "%.4d%.2d%.2d", t.year, t.month, t.day);
    return buffer;
}

std::optional<double> dateOfValue(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Text:
    case Variant::Kind::WideText:
        // A text that is not a date gives 0 here, which splitDate then takes as no date.
        return DateTextToDate(value.toText());
    case Variant::Kind::DateTime:
    case Variant::Kind::Float:
        return value.toDouble();
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
    case Variant::Kind::Bool:
    case Variant::Kind::Integer:
    case Variant::Kind::Dispatch:
    case Variant::Kind::Array:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DateTimeParts> addMonths(DateTimeParts t, std::int64_t count)
{
    // Beyond this no count can land in years 1..9999, and the sum below cannot overflow.
    constexpr std::int64_t maxMonths = 12 * 10000;
    if (count > maxMonths || count < -maxMonths)
        return std::nullopt;
    // Example: November 2023 plus 1 gives 2023*12 + 11 + 1 = 24288, so year 2024 month 0, which
    // the correction below makes December 2023.
    const std::int64_t total = std::int64_t(t.year) * 12 + t.month + count;
    std::int64_t year = total / 12;
    std::int64_t month = total % 12;
    if (month <= 0) {
        // a remainder of 0 is December of the year before
        month += 12;
        year -= 1;
    }
    if (year < 1 || year > 9999)
        return std::nullopt;
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(month);
    // The day is clamped to the new month: 31 January 2024 plus one month gives 29 February.
    t.day = std::min(t.day, DaysInMonth(t.year, t.month));
    return t;
}

} // namespace

bool isInDateRange(double value)
{
    return inDateRange(value);
}

std::optional<DateTimeParts> dateParts(double value)
{
    return splitDate(value);
}

std::string DateToDateText(double value)
{
    const auto parts = splitDate(std::trunc(value));
    return parts ? eightDigits(*parts) : std::string();
}

int DayOfWeek(double value)
{
    // Day 1 (31 December 1899) was a Sunday.
    const auto n = static_cast<long long>(std::floor(value));
    // Adding 7 before the second % keeps the result in 0..6 for day counts below 1: day 0 gives 7,
    // Saturday.
    return static_cast<int>(((n - 1) % 7 + 7) % 7) + 1;
}

double DateTextToDate(std::string_view text)
{
    if (text.size() != 8)
        return 0;
    const int year = datePart(text, 0, 4);
    const int month = datePart(text, 4, 2);
    const int day = datePart(text, 6, 2);
    if (year == 0 || month == 0 || day == 0)
        return 0;
    // A date encodeDate cannot form gives 0 through value_or.
    return encodeDate(year, month, day).value_or(0);
}

bool IsValidDateText(std::string_view text)
{
    if (text.empty())
        return true;
    if (!isValidDate(datePart(text, 0, 4), datePart(text, 4, 2), datePart(text, 6, 2)))
        return false;
    // Text comparison orders equal-width digit strings as their numbers, so this is a range check
    // on eight-digit dates.
    return text >= "17530101" && text <= "99991231";
}

std::string AddToDateText(const Variant& date, std::string_view unit, std::int64_t count)
{
    try {
        const std::optional<double> value = dateOfValue(date);
        if (!value)
            return {};
        const auto start = splitDate(*value);
        if (!start)
            return {};
        if (platform::equalsNoCase(unit, "D")) {
            // splitDay, not splitDate, checks the result: a move landing on day count 0 is a real
            // date here, not no date.
            const auto parts = splitDay(std::trunc(*value) + static_cast<double>(count));
            return parts ? eightDigits(*parts) : std::string();
        }
        if (platform::equalsNoCase(unit, "M")) {
            const auto parts = addMonths(*start, count);
            return parts ? eightDigits(*parts) : std::string();
        }
        if (platform::equalsNoCase(unit, "Y")) {
            // Clamping at 20000 years either way keeps the sum from overflowing; every clamped
            // count lands outside 1..9999 anyway.
            const std::int64_t year = std::int64_t(start->year) + (count > 20000 ? 20000 : count < -20000 ? -20000 : count);
            if (year < 1 || year > 9999)
                return {};
            DateTimeParts moved = *start;
            moved.year = static_cast<int>(year);
            // 29 February into a year without it keeps the date
            return eightDigits(isValidDate(moved.year, moved.month, moved.day) ? moved : *start);
        }
        return {};
    } catch (...) {
        return {};
    }
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

} // namespace corvane::schedule
