/*
 * Argument checking for server calls: each helper reads one Variant argument as a list, text,
 * integer, flag, date-time or eight-digit date, and raises CallError with a message built from the
 * caller's name for the argument when the value has the wrong kind, size or range. Texts pass
 * length, UTF-8 and NUL checks in that order. Date-times become a count of days and are printed as
 * "YYYY-MM-DD hh:mm:ss" by the same formatter that nowText uses for the local clock.
 */
#include "appserver/call_arguments.h"

#include "appserver/limits.h"

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/unicode.h"

#include <corvane/datetime.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace corvane::appserver::detail {

namespace {

std::string quoted(std::string_view what)
{
    return std::string(what);
}

std::string formatTime(const DateTimeParts& p)
{
    char text[96];
    // The widths are minimums, so a year below 1000 is padded with zeros to four digits, and the
    // 96-byte buffer has room for six int fields at any width.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return text;
}

DateTimeParts nowParts()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into our own tm, not into shared storage; tm_year counts from 1900 and
    // tm_mon from 0, hence the +1900 and +1.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

} // namespace

const Variant& listArgument(const Variant& value, std::size_t count, std::string_view what)
{
    // The count is checked before any element is read, so element() with an offset below count
    // stays inside the array.
    if (!value.isArray() || value.dimensions() != 1)
        throw CallError(quoted(what) + " must be an array of " + std::to_string(count) + " elements");
    if (static_cast<std::size_t>(value.bounds().count()) != count)
        throw CallError(quoted(what) + " must have " + std::to_string(count) + " elements, not "
                        + std::to_string(value.bounds().count()));
    return value;
}

const Variant& element(const Variant& list, std::size_t offset)
{
    // Offsets count from the low bound, so offset 0 of an array with bounds 1..3 reads index 1.
    return list.at(list.lowBound() + static_cast<std::int32_t>(offset));
}

std::string textValue(const Variant& value, std::string_view what, std::size_t maxBytes, bool blankAllowed)
{
    std::string text;
    switch (value.kind()) {
    case Variant::Kind::Text:
        text = *value.asText();
        break;
    case Variant::Kind::WideText:
        // Each UTF-16 unit becomes at least one UTF-8 byte, so more units than maxBytes can be
        // refused before converting; the byte length is checked again after conversion.
        if (value.asWideText()->size() > maxBytes)
            throw CallError(quoted(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
        text = platform::utf16ToUtf8(*value.asWideText());
        break;
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        // Blank values read as "" only when allowed; otherwise they fall through to the wrong-kind
        // error.
        if (blankAllowed)
            return {};
        [[fallthrough]];
    default:
        throw CallError(quoted(what) + " must be a text, not " + kindName(value.kind()));
    }
    if (text.size() > maxBytes)
        throw CallError(quoted(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
    // What is stored is text: valid UTF-8, and no NUL that would cut it short on reading.
    if (!platform::isValidUtf8(text))
        throw CallError(quoted(what) + " is not valid UTF-8 text");
    if (text.find('\0') != std::string::npos)
        throw CallError(quoted(what) + " holds a NUL character");
    return text;
}

std::string requiredText(const Variant& value, std::string_view what, std::size_t maxBytes)
{
    std::string text = textValue(value, what, maxBytes);
    // Trimming is used only for the test; the returned text keeps its surrounding spaces.
    if (platform::trimmed(text).empty())
        throw CallError(quoted(what) + " is empty");
    return text;
}

std::int64_t integerValue(const Variant& value, std::string_view what, std::int64_t low, std::int64_t high)
{
    const auto number = value.asInteger();
    if (!number)
        throw CallError(quoted(what) + " must be an integer, not " + kindName(value.kind()));
    if (*number < low || *number > high)
        throw CallError(quoted(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    return *number;
}

bool flagValue(const Variant& value, std::string_view what)
{
    // A boolean is tried first; any integer is accepted as well, with every non-zero value reading
    // as true.
    if (const auto flag = value.asBool())
        return *flag;
    if (const auto number = value.asInteger())
        return *number != 0;
    throw CallError(quoted(what) + " must be a boolean, not " + kindName(value.kind()));
}

std::string timeValue(const Variant& value, std::string_view what)
{
    if (value.isBlank())
        return {};
    // Days come from a date-time, then a float, then an integer, in that order.
    std::optional<double> days = value.asDateTime();
    if (!days)
        days = value.asFloat();
    if (!days && value.asInteger())
        days = static_cast<double>(*value.asInteger());
    if (!days)
        throw CallError(quoted(what) + " must be a date-time, not " + kindName(value.kind()));
    // Zero days means no date and gives "", the same as Empty and Null.
    if (*days == 0)
        return {};
    const DateTimeParts parts = decodeDateTime(*days);
    // A year of 0 from decodeDateTime is refused, as is a count that is not finite.
    if (!std::isfinite(*days) || parts.year == 0)
        throw CallError(quoted(what) + " is not a date-time of years 1 to 9999");
    return formatTime(parts);
}

std::string eightDigitDate(const Variant& value, std::string_view what)
{
    const std::string text = textValue(value, what, MaxCodeBytes);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Exactly eight ASCII digits are needed before stoi runs, so the three stoi calls always get
    // digits; a month of 13 then fails isValidDate, and a year below 1753 is refused whatever the
    // day.
    bool valid = text.size() == 8;
    for (char c : text)
        valid = valid && digit(c);
    if (valid) {
        const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)), day = std::stoi(text.substr(6, 2));
        valid = year >= 1753 && isValidDate(year, month, day);
    }
    if (!valid)
        throw CallError(quoted(what) + " must be a date of eight digits (YYYYMMDD)");
    return text;
}

std::string nowText()
{
    return formatTime(nowParts());
}

} // namespace corvane::appserver::detail
