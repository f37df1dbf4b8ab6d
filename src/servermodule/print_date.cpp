/*
 * Formats a stored "YYYYMMDD" date in the chosen date style, and gives today's date in the same
 * form.
 */
#include "servermodule/print_date.h"

#include "schedule/date_style.h"
#include "schedule/date_text.h"

#include <corvane/datetime.h>

namespace corvane::servermodule {

std::string formatPrintDate(std::string_view digits, int style, std::string_view separator)
{
    const double date = schedule::DateTextToDate(digits);
    // A zero date from DateTextToDate counts as no date, and the text is shown as it stands.
    if (date == 0)
        return std::string(digits);
    // Style 0 (no style chosen) prints as the first.
    return schedule::FormatDateByStyle(style >= 1 && style <= 5 ? style : 1, separator.empty() ? "/" : separator, date);
}

std::string todayDigits()
{
    return schedule::DateToDateText(currentDateTime());
}

} // namespace corvane::servermodule
