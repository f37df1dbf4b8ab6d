#include "module/env/date_routines.h"

#include "module/env/text_routines.h"
#include "platform/text.h"
#include "platform/unicode.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

namespace corvane::module {

namespace {

constexpr int RepublicYearOffset = 1911;

// The first UTF-8 character of the separator.
std::string_view separatorChar(std::string_view separator)
{
    return platform::utf8Prefix(separator, 1);
}

std::string padded(int value, int width)
{
    char buffer[16];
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

// An integer of a date field; -1 when it is not a number (or does not fit).
std::int64_t fieldNumber(std::string_view field)
{
    return platform::parseDecimal(platform::trimmedControls(field)).value_or(-1);
}

} // namespace


std::string FormatDateByStyle(int style, std::string_view separator, double date, std::string_view unchanged)
{
    if (style < 1 || style > 5)
        return std::string(unchanged);
    const auto t = schedule::dateParts(date);
    if (!t)
        return {};
    switch (style) {
    case 1: return joined(separator, {{t->year, 4}, {t->month, 2}, {t->day, 2}});
    case 2: return joined(separator, {{t->month, 2}, {t->day, 2}, {t->year, 4}});
    case 3: return joined(separator, {{t->day, 2}, {t->month, 2}, {t->year, 4}});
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

double ParseDateByStyle(std::string_view text, int style, std::string_view separator)
{
    try {
        if (platform::trimmedControls(text).empty())
            return 0;
        std::string rest(text);
        const std::int64_t a = fieldNumber(SplitFirst(rest, separator));
        const std::int64_t b = fieldNumber(SplitFirst(rest, separator));
        const std::int64_t c = fieldNumber(SplitFirst(rest, separator));
        if (a <= 0 || b <= 0 || c <= 0 || style < 1 || style > 5)
            return 0;
        std::int64_t year = 0, month = 0, day = 0;
        switch (style) {
        case 1: year = a, month = b, day = c; break;
        case 2: year = c, month = a, day = b; break;
        case 3: year = c, month = b, day = a; break;
        default: year = a > 9999 ? a : a + RepublicYearOffset, month = b, day = c; break;
        }
        if (year > 9999 || month > 12)
            return 0;
        const auto first = encodeDate(static_cast<int>(year), static_cast<int>(month), 1);
        if (!first)
            return 0;
        // The day is added, not checked: day 31 of a shorter month runs into the next.
        const double result = *first + static_cast<double>(day - 1);
        return schedule::isInDateRange(result) ? result : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace corvane::module
