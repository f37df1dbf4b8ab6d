/*
 * Writes a date value as numbers in one of five orders, zero-padded to minimum widths and joined
 * by one separator character. Both public functions take the same steps: the style is checked, the
 * date is split by dateParts, and joined builds the text from padded numbers.
 */
#include "schedule/date_style.h"

#include "schedule/date_text.h"

#include "platform/unicode.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace corvane::schedule {

namespace {

// The first UTF-8 character of the separator.
std::string_view separatorChar(std::string_view separator)
{
    // An empty separator gives an empty prefix, so the numbers are then written side by side.
    return platform::utf8Prefix(separator, 1);
}

std::string padded(int value, int width)
{
    char buffer[16];
    // The precision of %.*d is a minimum digit count: 5 with width 2 gives "05", -5 gives "-05",
    // and 113 stays "113".
    const int n = std::snprintf(buffer, sizeof buffer, "%.*d", width, value);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Numbers of the given minimum widths joined by the separator's first character (a
// wider number is written whole, a negative one keeps its sign).
std::string joined(std::string_view separator, std::initializer_list<std::pair<int, int>> numbers)
{
    const std::string_view sep = separatorChar(separator);
    std::string text;
    for (const auto& [value, width] : numbers) {
        if (!text.empty())
            text += sep;
        text += padded(value, width);
    }
    return text;
}

} // namespace

std::string FormatDateByStyle(int style, std::string_view separator, double date, std::string_view unchanged)
{
    // The style is tested before the date, so an unknown style returns the caller's text even when
    // there is no date.
    if (style < 1 || style > 5)
        return std::string(unchanged);
    const auto t = schedule::dateParts(date);
    if (!t)
        return {};
    switch (style) {
    case 1: return joined(separator, {{t->year, 4}, {t->month, 2}, {t->day, 2}});
    case 2: return joined(separator, {{t->month, 2}, {t->day, 2}, {t->year, 4}});
    case 3: return joined(separator, {{t->day, 2}, {t->month, 2}, {t->year, 4}});
    // Example: 5 March 2024 with "/" gives year 2024 - 1911 = 113, wider than 2 and written whole:
    // "113/03/05".
    case 4: return joined(separator, {{t->year - RepublicYearOffset, 2}, {t->month, 2}, {t->day, 2}});
    default: return joined(separator, {{t->year - RepublicYearOffset, 3}, {t->month, 2}, {t->day, 2}});
    }
}

std::string FormatYearMonthByStyle(int style, std::string_view separator, double date, std::string_view unchanged)
{
    if (style < 1 || style > 5)
        return std::string(unchanged);
    const auto t = schedule::dateParts(date);
    if (!t)
        return {};
    switch (style) {
    case 1: return joined(separator, {{t->year, 4}, {t->month, 2}});
    case 2:
    case 3: return joined(separator, {{t->month, 2}, {t->year, 4}});
    case 4: return joined(separator, {{t->year - RepublicYearOffset, 2}, {t->month, 2}});
    default: return joined(separator, {{t->year - RepublicYearOffset, 3}, {t->month, 2}});
    }
}

} // namespace corvane::schedule
