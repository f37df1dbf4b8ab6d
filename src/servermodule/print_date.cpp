#include "servermodule/print_date.h"

#include "platform/unicode.h"
#include "schedule/date_text.h"

#include <corvane/datetime.h>

#include <cstdio>

namespace corvane::servermodule {

namespace {

constexpr int RepublicYearOffset = 1911;

std::string number(int value, int width)
{
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string formatPrintDate(std::string_view digits, int style, std::string_view separator)
{
    const auto parts = schedule::dateParts(schedule::DateTextToDate(digits));
    if (!parts)
        return std::string(digits);
    // One character joins the parts, as the forms show dates.
    const std::string sep(platform::utf8Prefix(separator.empty() ? std::string_view("/") : separator, 1));
    const std::string year = number(parts->year, 4), month = number(parts->month, 2), day = number(parts->day, 2);
    switch (style) {
    case 2: return month + sep + day + sep + year;
    case 3: return day + sep + month + sep + year;
    case 4: return number(parts->year - RepublicYearOffset, 2) + sep + month + sep + day;
    case 5: return number(parts->year - RepublicYearOffset, 3) + sep + month + sep + day;
    default: return year + sep + month + sep + day;
    }
}

std::string todayDigits()
{
    return schedule::DateToDateText(currentDateTime());
}

} // namespace corvane::servermodule
