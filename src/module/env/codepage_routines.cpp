/*
 * Converts texts between byte code pages and UTF-16, and converts every text held in a Variant,
 * going down through nested one-dimensional arrays. WidenVariant and NarrowVariant share
 * convertVariant, which works on a copy, so a failure midway leaves the caller's value whole. Such
 * a failure goes to the alert log instead of being raised. AnsiToWide and WideToAnsi fall back
 * from the given code page to the system code page, and then to plain UTF-8/UTF-16 conversion.
 */
#include "module/env/codepage_routines.h"

#include "config/alert_log.h"
#include "platform/codepage.h"
#include "platform/system_info.h"

#include <stdexcept>

namespace corvane::module {

namespace {

constexpr int Utf8CodePage = 65001;

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Direction { Widen, Narrow };

// This check runs once for each text converted, so a value that holds no texts never tests its
// code page.
void requireSupported(int codePage)
{
    if (!platform::isSupportedCodePage(codePage))
        throw ConversionError("code page " + std::to_string(codePage) + " is not supported");
}

// Converts a text value in place; anything that is not a text of the direction's source
// kind stays as it is.
void convertText(Variant& value, Direction direction, int codePage)
{
    if (direction == Direction::Widen) {
        if (const std::string* text = value.asText()) {
            requireSupported(codePage);
            // A narrow text is the program's own UTF-8, whatever the code page says.
            auto wide = platform::decodeCodePage(*text, Utf8CodePage);
            if (!wide)
                throw ConversionError("a text is not valid UTF-8");
            value = Variant(std::move(*wide));
        }
    } else if (const std::u16string* wide = value.asWideText()) {
        requireSupported(codePage);
        auto narrow = platform::encodeCodePage(*wide, Utf8CodePage);
        if (!narrow)
            throw ConversionError("a wide text is not valid UTF-16");
        value = Variant(std::move(*narrow));
    }
}

void convert(Variant& value, Direction direction, int codePage)
{
    // A single value is converted directly; only arrays need the walk below.
    if (!value.isArray()) {
        convertText(value, direction, codePage);
        return;
    }
    const int dimensions = value.dimensions();
    if (dimensions == 1) {
        const ArrayBounds b = value.bounds(1);
        for (std::int64_t i = b.low; i <= b.high; ++i) {
            Variant& element = value.at(static_cast<std::int32_t>(i));
            // A one-dimensional array recurses into each element that is itself an array, so an
            // array of arrays of texts is converted at every depth.
            if (element.isArray())
                convert(element, direction, codePage);
            else
                convertText(element, direction, codePage);
        }
    } else if (dimensions == 2) {
        // texts only: nested arrays of a table stay as they are
        const ArrayBounds rows = value.bounds(1);
        const ArrayBounds columns = value.bounds(2);
        for (std::int64_t i = rows.low; i <= rows.high; ++i) {
            for (std::int64_t j = columns.low; j <= columns.high; ++j)
                convertText(value.at(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)), direction, codePage);
        }
    }
    // arrays of more dimensions are left unchanged
}

Variant convertVariant(const Variant& value, Direction direction, int codePage, std::string_view logPrefix)
{
    // A blank value is returned as it is, with no copy and no log entry.
    if (value.isBlank())
        return value;
    try {
        Variant result = value;
        convert(result, direction, codePage);
        return result;
    } catch (const std::exception& error) {
        // The prefix tells the two directions apart in the log. The caller then gets the original
        // value from the return below.
        config::WriteAlertLog("libstrs", std::string(logPrefix) + error.what(), "D");
    } catch (...) {
        config::WriteAlertLog("libstrs", std::string(logPrefix) + "unknown error", "D");
    }
    return value;
}

} // namespace

std::u16string AnsiToWide(std::string_view bytes, int codePage)
{
    // Example: bytes that are not valid in code page 950 are tried in the system code page. Only
    // when that also fails are they read as UTF-8.
    if (auto wide = platform::decodeCodePage(bytes, codePage))
        return std::move(*wide);
    if (auto wide = platform::decodeCodePage(bytes, platform::systemCodePage()))
        return std::move(*wide);
    return platform::utf8ToUtf16(bytes);
}

std::string WideToAnsi(std::u16string_view text, int codePage)
{
    if (auto bytes = platform::encodeCodePage(text, codePage))
        return std::move(*bytes);
    if (auto bytes = platform::encodeCodePage(text, platform::systemCodePage()))
        return std::move(*bytes);
    return platform::utf16ToUtf8(text);
}

Variant WidenVariant(const Variant& value, int codePage)
{
    return convertVariant(value, Direction::Widen, codePage, "LINE[115] ");
}

Variant NarrowVariant(const Variant& value, int codePage)
{
    return convertVariant(value, Direction::Narrow, codePage, "LINE[2735] ");
}

} // namespace corvane::module
