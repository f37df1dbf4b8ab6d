#include "module/env/date_routines.h"

#include "module/env/text_routines.h"
#include "platform/text.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace corvane::module {

namespace {

// An integer of a date field; -1 when it is not a number (or does not fit).
std::int64_t fieldNumber(std::string_view field)
{
    return platform::parseDecimal(platform::trimmedControls(field)).value_or(-1);
}

} // namespace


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
        default: year = a > 9999 ? a : a + schedule::RepublicYearOffset, month = b, day = c; break;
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
