/*
 * Checks a page address's SendKey, a fourteen-digit local time, against the server's clock: each
 * field is parsed as a whole number, range-checked, normalized through mktime and compared with
 * now in either direction.
 */
#include "appserver/site/send_key.h"

#include <charconv>
#include <ctime>

namespace corvane::appserver::site {

namespace {

// True only when from_chars consumes all `length` characters, so "20a4" fails instead of reading
// as 20.
bool field(std::string_view text, std::size_t at, std::size_t length, int& value)
{
    const char* first = text.data() + at;
    const auto result = std::from_chars(first, first + length, value);
    return result.ec == std::errc() && result.ptr == first + length;
}

} // namespace

bool isFreshSendKey(std::string_view sendKey, std::chrono::system_clock::time_point now, std::chrono::minutes window)
{
    if (sendKey.size() != 14)
        return false;
    std::tm time{};
    int year = 0;
    int month = 0;
    if (!field(sendKey, 0, 4, year) || !field(sendKey, 4, 2, month) || !field(sendKey, 6, 2, time.tm_mday)
        || !field(sendKey, 8, 2, time.tm_hour) || !field(sendKey, 10, 2, time.tm_min) || !field(sendKey, 12, 2, time.tm_sec))
        return false;
    if (year < 1970 || month < 1 || month > 12 || time.tm_mday < 1 || time.tm_mday > 31 || time.tm_hour > 23
        || time.tm_min > 59 || time.tm_sec > 59)
        return false;
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    // A value of -1 lets mktime decide itself whether summer time applies at that local time.
    time.tm_isdst = -1;
    const std::tm asGiven = time;
    const std::time_t seconds = std::mktime(&time);
    // mktime moves a day that does not exist (the 31st of April) into the next month.
    if (seconds == static_cast<std::time_t>(-1) || time.tm_mday != asGiven.tm_mday || time.tm_mon != asGiven.tm_mon)
        return false;
    const auto sent = std::chrono::system_clock::from_time_t(seconds);
    // The difference is taken as an absolute value, so a key up to `window` ahead of the server
    // clock is fresh too. For example, a client clock five minutes fast is still fresh under a
    // ten-minute window.
    const auto apart = sent > now ? sent - now : now - sent;
    return apart <= window;
}

} // namespace corvane::appserver::site
