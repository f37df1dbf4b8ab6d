// Dates typed by users and read from saved conditions: every date routine must give its
// quiet result for any text, never crash or overflow.
#include "module/env/date_routines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::module;
    constexpr size_t HeaderSize = 11;
    if (size < HeaderSize)
        return 0;
    // header: style, separator, unit, then an 8-byte count; the rest is the text
    const int style = static_cast<int8_t>(data[0]) % 8;
    const std::string separator(1, static_cast<char>(data[1]));
    static constexpr char units[] = {'Y', 'M', 'D', 'w'};
    const std::string unit(1, units[data[2] % 4]);
    std::int64_t count = 0;
    std::memcpy(&count, data + 3, sizeof count);
    count >>= (data[2] >> 2) % 64; // mostly small counts, sometimes huge ones
    const std::string_view text(reinterpret_cast<const char*>(data + HeaderSize), size - HeaderSize);

    const double parsed = ParseDateByStyle(text, style, separator);
    if (parsed != 0) {
        // a parsed date formats and parses back to itself in the same style
        const std::string shown = FormatDateByStyle(style, separator, parsed);
        const bool digitSeparator = separator.front() >= '0' && separator.front() <= '9';
        if (style >= 1 && style <= 3 && !digitSeparator && ParseDateByStyle(shown, style, separator) != parsed)
            std::abort();
        (void)FormatYearMonthByStyle(style, separator, parsed);
    }

    const double date = DateTextToDate(text);
    (void)IsValidDateText(text);
    const std::string moved = AddToDateText(corvane::Variant(std::string(text)), unit, count);
    if (!moved.empty() && (moved.size() != 8 || DateTextToDate(moved) == 0))
        std::abort();
    if (date != 0)
        (void)AddToDateText(corvane::Variant::dateTime(date), unit, count);
    return 0;
}
