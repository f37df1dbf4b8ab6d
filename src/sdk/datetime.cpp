/*
 * Converts between civil dates and times and a day count held in a double. The whole part of the
 * count is days from 30 December 1899, and the fraction is the time of day. Encoding checks the
 * fields, accepting years 1 to 9999, and returns nullopt on bad input. Decoding reverses the split
 * and rounds to whole milliseconds. Both directions go through a pair of day-number conversions
 * anchored at 1970-01-01, and Epoch shifts that anchor to the stored origin.
 */
#include <corvane/datetime.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace corvane {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// The day count's origin, 30 December 1899, in days from 1970-01-01.
const long long Epoch = daysFromCivil(1899, 12, 30);
constexpr double FirstDay = -693593.0;  // 1 January 0001
constexpr double AfterLastDay = 2958466.0; // 1 January 10000

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isValidDate(int year, int month, int day)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= days[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

std::optional<double> encodeDate(int year, int month, int day)
{
    if (!isValidDate(year, month, day))
        return std::nullopt;
    // Example: 1900-01-01 is two days after the origin, so it encodes as 2.0, and the origin
    // itself encodes as 0.0.
    return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - Epoch);
}

std::optional<double> encodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0
        || millisecond > 999)
        return std::nullopt;
    // Example: 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

DateTimeParts decodeDateTime(double value)
{
    DateTimeParts parts;
    if (!std::isfinite(value) || value < FirstDay || value >= AfterLastDay)
        return parts;
    // The time of day is the fraction's magnitude, also for days before the origin.
    auto day = static_cast<long long>(std::trunc(value));
    auto ms = static_cast<long long>(std::llround(std::fabs(value - std::trunc(value)) * 86400000.0));
    // Rounding can reach a whole day; for example, a fraction of 0.9999999999 rounds to 86400000
    // ms. That day is carried away from zero, so the time restarts at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += value >= 0 ? 1 : -1;
    }
    // Example: -1.25 gives day -1 and 21600000 ms, which decodes to 1899-12-29 06:00:00.000.
    civilFromDays(day + Epoch, parts.year, parts.month, parts.day);
    // The carry can push a value just below the upper limit into year 10000, which is rejected
    // like any other out-of-range input.
    if (parts.year < 1 || parts.year > 9999)
        return DateTimeParts{};
    parts.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    parts.second = static_cast<int>(ms % 60);
    ms /= 60;
    parts.minute = static_cast<int>(ms % 60);
    parts.hour = static_cast<int>(ms / 60);
    return parts;
}

double currentDateTime()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // Dereferencing assumes the local calendar date lies in years 1 to 9999.
    const double date = *encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second reports tm_sec as 60, which encodeTime would reject; clamping keeps the
    // dereference valid.
    const double time = *encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                    static_cast<int>(now.tv_usec / 1000));
    return date + time;
}

} // namespace corvane
