/*
 * Implements Variant, a value tagged with a Kind and held in a std::variant. It can hold a number,
 * a DateTime day count stored as a double, UTF-8 Text, UTF-16 WideText, a shared automation object
 * or an array. The as* accessors return a value only for the exact kind, while the to* conversions
 * coerce between kinds and throw VariantError when they cannot. Arrays keep their bounds and a
 * flat element vector in a shared ArrayData; copies share it until a write through at or redimHigh
 * detaches a private copy. Text forms come from formatFloat and formatDateTime, and debugString
 * gives the tagged form used in error messages and stream output.
 */
#include <corvane/variant.h>

#include <corvane/datetime.h>
#include <corvane/dispatch.h>

#include "platform/codepage.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>

namespace corvane {

// Example: bounds 1..2 and 0..2 give six elements, and index (2, 1) sits at offset (2-1)*3 + (1-0)
// = 4.
struct Variant::ArrayData {
    std::vector<ArrayBounds> bounds;
    std::vector<Variant> elements; // the first index varies slowest
};

namespace {

std::size_t elementCountOf(std::span<const ArrayBounds> bounds)
{
    // An empty span gives 1, which redimHigh relies on when a one-dimensional array has no
    // elements.
    std::size_t count = 1;
    for (const auto& b : bounds)
        count *= static_cast<std::size_t>(b.count());
    return count;
}

// A decimal number with "." as the decimal point and an optional exponent.
std::optional<double> parseFloat(std::string_view text)
{
    text = platform::trimmed(text);
    // from_chars does not take a leading '+', so it is removed here; for example, " +1.5e3 "
    // parses to 1500.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be consumed, and the result must be finite, so out-of-range values and
    // the words inf and nan, which from_chars accepts, are rejected.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "2024/03/05", "2024-03-05", either optionally followed by " hh:mm[:ss[.zzz]]".
std::optional<double> parseDateTimeText(std::string_view text)
{
    text = platform::trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    char sep1 = 0, sep2 = 0;
    const std::string copy(text);
    int consumed = 0;
    // A dot also works as the date separator, but both separators must be the same, so
    // "2024/03-05" fails.
    if (std::sscanf(copy.c_str(), "%4d%c%2d%c%2d%n", &year, &sep1, &month, &sep2, &day, &consumed) != 5
        || sep1 != sep2 || (sep1 != '/' && sep1 != '-' && sep1 != '.'))
        return std::nullopt;
    std::string_view rest = platform::trimmed(text.substr(static_cast<std::size_t>(consumed)));
    if (!rest.empty()) {
        const std::string time(rest);
        int used = 0;
        if (std::sscanf(time.c_str(), "%2d:%2d%n", &hour, &minute, &used) != 2)
            return std::nullopt;
        int more = 0;
        // Seconds are optional, and milliseconds may follow them after '.' or ':'. Reading
        // time[used] at the end of the string sees its terminating null, not a separator.
        if (time[used] == ':' && std::sscanf(time.c_str() + used, ":%2d%n", &second, &more) == 1) {
            used += more;
            if ((time[used] == '.' || time[used] == ':')
                && std::sscanf(time.c_str() + used + 1, "%3d%n", &millisecond, &more) == 1)
                used += more + 1;
        }
        // Any unread character, such as a trailing letter, makes the whole text invalid.
        if (static_cast<std::size_t>(used) != time.size())
            return std::nullopt;
    }
    const auto date = encodeDate(year, month, day);
    const auto timeOfDay = encodeTime(hour, minute, second, millisecond);
    if (!date || !timeOfDay)
        return std::nullopt;
    // Before the origin the time is subtracted, matching decodeDateTime, which reads the
    // fraction's magnitude: 1899/12/29 06:00 gives -1 - 0.25 = -1.25.
    return *date >= 0 ? *date + *timeOfDay : *date - *timeOfDay;
}

// Round half to even, as the old toolkit rounds a float to an integer.
std::optional<std::int64_t> roundToInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint follows the current rounding mode, which by default rounds 2.5 to 2 and 3.5 to 4.
    const double rounded = std::nearbyint(value);
    // Values outside the signed 64-bit range are refused so that the cast below cannot overflow.
    if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::string formatFloat(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[40];
    // Prints fifteen significant digits; for example, 0.1 prints as 0.1 and 1e20 as 1e+20 before
    // the rewrite below.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // The old toolkit writes exponents as "1E20" and "1.5E-7".
    std::string text(buffer);
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
            exponent.erase(0, 1);
        // Leading zeros are removed but at least one digit stays, so "-07" becomes "7" and "+00"
        // becomes "0".
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    return text;
}

std::string formatDateTime(double value)
{
    const DateTimeParts p = decodeDateTime(value);
    char buffer[48];
    // Milliseconds only decide whether a time is shown; they are never printed.
    const bool hasTime = p.hour || p.minute || p.second || p.millisecond;
    // Whether a date is shown depends on the value's whole part, not on the decoded date. So 0.75
    // prints as "18:00:00", and 0 prints the origin date 1899/12/30.
    const bool hasDate = std::trunc(value) != 0;
    if (hasDate && hasTime)
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    else if (hasTime)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", p.year, p.month, p.day);
    return buffer;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped, and control bytes and DEL become \x escapes. Bytes
        // of 0x80 and above pass unchanged, so UTF-8 stays readable.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A value's short description for an error text; long texts are cut.
std::string describe(const Variant& value)
{
    std::string text = value.debugString();
    // A text over 60 characters keeps its first 57 and gains "...", so the result is at most 60
    // long.
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    return text;
}

[[noreturn]] void conversionError(const Variant& value, const char* target)
{
    throw VariantError("cannot convert " + describe(value) + " to " + target);
}

} // namespace

const char* kindName(Variant::Kind kind)
{
    switch (kind) {
    case Variant::Kind::Empty: return "Empty";
    case Variant::Kind::Null: return "Null";
    case Variant::Kind::Bool: return "Bool";
    case Variant::Kind::Integer: return "Integer";
    case Variant::Kind::Float: return "Float";
    case Variant::Kind::DateTime: return "DateTime";
    case Variant::Kind::Text: return "Text";
    case Variant::Kind::WideText: return "WideText";
    case Variant::Kind::Dispatch: return "Dispatch";
    case Variant::Kind::Array: return "Array";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

Variant::Variant(bool value) : m_kind(Kind::Bool), m_value(value) {}
// An int is widened, so Variant(1) and Variant(int64_t(1)) hold the same Integer.
Variant::Variant(int value) : m_kind(Kind::Integer), m_value(std::int64_t(value)) {}
Variant::Variant(std::int64_t value) : m_kind(Kind::Integer), m_value(value) {}
Variant::Variant(double value) : m_kind(Kind::Float), m_value(value) {}
// A null pointer gives an empty Text.
Variant::Variant(const char* utf8) : m_kind(Kind::Text), m_value(std::string(utf8 ? utf8 : "")) {}
Variant::Variant(std::string utf8) : m_kind(Kind::Text), m_value(std::move(utf8)) {}
Variant::Variant(std::string_view utf8) : m_kind(Kind::Text), m_value(std::string(utf8)) {}
Variant::Variant(std::u16string wide) : m_kind(Kind::WideText), m_value(std::move(wide)) {}
Variant::Variant(const char16_t* wide) : m_kind(Kind::WideText), m_value(std::u16string(wide ? wide : u"")) {}
Variant::Variant(std::shared_ptr<Dispatch> object)
{
    // A null pointer leaves the default-constructed value, so this constructor never makes a
    // Dispatch kind holding a null pointer.
    if (object) {
        m_kind = Kind::Dispatch;
        m_value = std::move(object);
    }
}

Variant Variant::null()
{
    Variant v;
    v.m_kind = Kind::Null;
    return v;
}

Variant Variant::dateTime(double dayCount)
{
    // Built as a Float and then retagged, so the day count uses the same double storage that
    // asFloat and asDateTime read by kind.
    Variant v(dayCount);
    v.m_kind = Kind::DateTime;
    return v;
}

Variant Variant::array(std::initializer_list<ArrayBounds> bounds)
{
    return array(std::span<const ArrayBounds>(bounds.begin(), bounds.size()));
}

Variant Variant::array(std::span<const ArrayBounds> bounds)
{
    if (bounds.empty())
        throw VariantError("an array needs at least one dimension");
    // high may equal low - 1, which makes an empty dimension; anything lower is refused.
    for (const auto& b : bounds)
        if (b.high < b.low - 1)
            throw VariantError("array bounds " + std::to_string(b.low) + ".." + std::to_string(b.high) + " are reversed");
    auto data = std::make_shared<ArrayData>();
    data->bounds.assign(bounds.begin(), bounds.end());
    // Every element starts as a default-constructed Variant.
    data->elements.resize(elementCountOf(bounds));
    Variant v;
    v.m_kind = Kind::Array;
    v.m_value = std::move(data);
    return v;
}

Variant Variant::arrayOf(std::initializer_list<Variant> elements, std::int32_t low)
{
    return arrayOf(std::vector<Variant>(elements), low);
}

Variant Variant::arrayOf(std::vector<Variant> elements, std::int32_t low)
{
    auto data = std::make_shared<ArrayData>();
    // Makes one dimension starting at low; an empty vector gives high = low - 1, so low 0 with no
    // elements makes bounds 0..-1.
    data->bounds = {ArrayBounds{low, low + static_cast<std::int32_t>(elements.size()) - 1}};
    data->elements = std::move(elements);
    Variant v;
    v.m_kind = Kind::Array;
    v.m_value = std::move(data);
    return v;
}

bool Variant::isNumeric() const
{
    return m_kind == Kind::Integer || m_kind == Kind::Float || m_kind == Kind::Bool || m_kind == Kind::DateTime;
}

std::optional<bool> Variant::asBool() const
{
    // The as* accessors never convert: asBool on an Integer 1 gives nullopt.
    return m_kind == Kind::Bool ? std::optional(std::get<bool>(m_value)) : std::nullopt;
}

std::optional<std::int64_t> Variant::asInteger() const
{
    return m_kind == Kind::Integer ? std::optional(std::get<std::int64_t>(m_value)) : std::nullopt;
}

std::optional<double> Variant::asFloat() const
{
    return m_kind == Kind::Float ? std::optional(std::get<double>(m_value)) : std::nullopt;
}

std::optional<double> Variant::asDateTime() const
{
    return m_kind == Kind::DateTime ? std::optional(std::get<double>(m_value)) : std::nullopt;
}

const std::string* Variant::asText() const
{
    return m_kind == Kind::Text ? &std::get<std::string>(m_value) : nullptr;
}

const std::u16string* Variant::asWideText() const
{
    return m_kind == Kind::WideText ? &std::get<std::u16string>(m_value) : nullptr;
}

std::shared_ptr<Dispatch> Variant::asDispatch() const
{
    return m_kind == Kind::Dispatch ? std::get<std::shared_ptr<Dispatch>>(m_value) : nullptr;
}

std::int64_t Variant::toInteger() const
{
    switch (m_kind) {
    case Kind::Empty: return 0;
    // True converts to -1, not 1.
    case Kind::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case Kind::Integer: return std::get<std::int64_t>(m_value);
    case Kind::Float:
    case Kind::DateTime:
        if (const auto v = roundToInteger(std::get<double>(m_value)))
            return *v;
        break;
    case Kind::Text:
    case Kind::WideText: {
        const std::string text = toText();
        // Integer syntax is tried first, then a decimal that is rounded half to even, so "2.5"
        // gives 2 and "3.5" gives 4.
        if (const auto v = platform::parseInteger(text))
            return *v;
        if (const auto f = parseFloat(text))
            if (const auto v = roundToInteger(*f))
                return *v;
        break;
    }
    case Kind::Null:
    case Kind::Dispatch:
    case Kind::Array:
        break;
    }
    // conversionError always throws, so no value is returned here.
    conversionError(*this, "Integer");
}

std::int32_t Variant::toInt32() const
{
    const std::int64_t value = toInteger();
    // The range is checked after the 64-bit conversion, so "3000000000" converts first and then
    // fails here.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw VariantError(describe(*this) + " is out of the 32-bit integer range");
    return static_cast<std::int32_t>(value);
}

double Variant::toDouble() const
{
    switch (m_kind) {
    case Kind::Empty: return 0.0;
    case Kind::Bool: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(m_value));
    case Kind::Float:
    case Kind::DateTime: return std::get<double>(m_value);
    case Kind::Text:
    case Kind::WideText:
        // Texts go only through parseFloat, so date text such as "2024/03/05" is not read here,
        // unlike in toDateTime.
        if (const auto v = parseFloat(toText()))
            return *v;
        break;
    case Kind::Null:
    case Kind::Dispatch:
    case Kind::Array:
        break;
    }
    conversionError(*this, "Float");
}

bool Variant::toBool() const
{
    switch (m_kind) {
    case Kind::Empty: return false;
    case Kind::Bool: return std::get<bool>(m_value);
    case Kind::Integer: return std::get<std::int64_t>(m_value) != 0;
    case Kind::Float:
    case Kind::DateTime: return std::get<double>(m_value) != 0.0;
    case Kind::Text:
    case Kind::WideText: {
        const std::string text = toText();
        const std::string_view t = platform::trimmed(text);
        // The words true and false are matched through platform::equalsNoCase after trimming. Any
        // other text must be a number, so "0.0" is false and an empty text throws.
        if (platform::equalsNoCase(t, "true"))
            return true;
        if (platform::equalsNoCase(t, "false"))
            return false;
        if (const auto v = parseFloat(t))
            return *v != 0.0;
        break;
    }
    case Kind::Null:
    case Kind::Dispatch:
    case Kind::Array:
        break;
    }
    conversionError(*this, "Bool");
}

double Variant::toDateTime() const
{
    switch (m_kind) {
    case Kind::Empty: return 0.0;
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Float:
    case Kind::DateTime: return toDouble();
    case Kind::Text:
    case Kind::WideText: {
        const std::string text = toText();
        // Date text is tried before a plain number, so "45000.5" is read as a day count only after
        // the date pattern fails.
        if (const auto v = parseDateTimeText(text))
            return *v;
        if (const auto v = parseFloat(text))
            return *v;
        break;
    }
    case Kind::Null:
    case Kind::Dispatch:
    case Kind::Array:
        break;
    }
    conversionError(*this, "DateTime");
}

std::string Variant::toText() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null: return {};
    case Kind::Bool: return std::get<bool>(m_value) ? "True" : "False";
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(m_value));
    case Kind::Float: return formatFloat(std::get<double>(m_value));
    case Kind::DateTime: return formatDateTime(std::get<double>(m_value));
    case Kind::Text: return std::get<std::string>(m_value);
    case Kind::WideText: return platform::utf16ToUtf8(std::get<std::u16string>(m_value));
    case Kind::Dispatch:
    case Kind::Array:
        // Objects and arrays have no text form and throw.
        break;
    }
    conversionError(*this, "Text");
}

std::u16string Variant::toWideText() const
{
    if (m_kind == Kind::WideText)
        return std::get<std::u16string>(m_value);
    // Other kinds go through toText, so objects and arrays throw here too.
    return platform::utf8ToUtf16(toText());
}

std::shared_ptr<Dispatch> Variant::toDispatch() const
{
    if (m_kind == Kind::Dispatch)
        return std::get<std::shared_ptr<Dispatch>>(m_value);
    conversionError(*this, "Dispatch");
}

const Variant::ArrayData& Variant::arrayData() const
{
    if (m_kind != Kind::Array)
        throw VariantError("not an array: " + describe(*this));
    return *std::get<std::shared_ptr<ArrayData>>(m_value);
}

Variant::ArrayData& Variant::mutableArrayData()
{
    if (m_kind != Kind::Array)
        throw VariantError("not an array: " + describe(*this));
    auto& data = std::get<std::shared_ptr<ArrayData>>(m_value);
    // Another Variant shares this storage, so it is cloned first; later writes then never show
    // through the other copies.
    if (data.use_count() > 1)
        data = std::make_shared<ArrayData>(*data); // copy on write
    return *data;
}

int Variant::dimensions() const
{
    // Unlike bounds, these three queries return 0 or an empty span for a non-array instead of
    // throwing.
    return m_kind == Kind::Array ? static_cast<int>(arrayData().bounds.size()) : 0;
}

ArrayBounds Variant::bounds(int dimension) const
{
    const auto& data = arrayData();
    // Dimensions are numbered from 1.
    if (dimension < 1 || dimension > static_cast<int>(data.bounds.size()))
        throw VariantError("the array has no dimension " + std::to_string(dimension) + " (it has "
                           + std::to_string(data.bounds.size()) + ")");
    return data.bounds[static_cast<std::size_t>(dimension - 1)];
}

std::size_t Variant::elementCount() const
{
    return m_kind == Kind::Array ? arrayData().elements.size() : 0;
}

std::span<const Variant> Variant::elements() const
{
    if (m_kind != Kind::Array)
        return {};
    return arrayData().elements;
}

namespace {

std::size_t offsetIn(const std::vector<ArrayBounds>& bounds, std::span<const std::int32_t> indices)
{
    if (indices.size() != bounds.size())
        throw VariantError("an array of " + std::to_string(bounds.size()) + " dimension(s) indexed with "
                           + std::to_string(indices.size()) + " index(es)");
    std::size_t offset = 0;
    for (std::size_t d = 0; d < bounds.size(); ++d) {
        const auto& b = bounds[d];
        const std::int32_t i = indices[d];
        if (i < b.low || i > b.high)
            throw VariantError("array index " + std::to_string(i) + " is outside the bounds " + std::to_string(b.low)
                               + ".." + std::to_string(b.high) + " of dimension " + std::to_string(d + 1));
        // Builds a row-major offset with the last index varying fastest. The index difference is
        // taken in 64 bits, so bounds that start at the 32-bit minimum cannot overflow.
        offset = offset * static_cast<std::size_t>(b.count()) + static_cast<std::size_t>(std::int64_t(i) - b.low);
    }
    return offset;
}

} // namespace

const Variant& Variant::at(std::span<const std::int32_t> indices) const
{
    const auto& data = arrayData();
    return data.elements[offsetIn(data.bounds, indices)];
}

Variant& Variant::at(std::span<const std::int32_t> indices)
{
    // Check before detaching, so that a bad index does not copy the array.
    const std::size_t offset = offsetIn(arrayData().bounds, indices);
    // The offset stays valid after detaching because the copy has the same bounds.
    return mutableArrayData().elements[offset];
}

const Variant& Variant::at(std::int32_t i) const
{
    const std::int32_t index[] = {i};
    return at(std::span<const std::int32_t>(index));
}

Variant& Variant::at(std::int32_t i)
{
    const std::int32_t index[] = {i};
    return at(std::span<const std::int32_t>(index));
}

const Variant& Variant::at(std::int32_t i, std::int32_t j) const
{
    const std::int32_t index[] = {i, j};
    return at(std::span<const std::int32_t>(index));
}

Variant& Variant::at(std::int32_t i, std::int32_t j)
{
    const std::int32_t index[] = {i, j};
    return at(std::span<const std::int32_t>(index));
}

void Variant::redimHigh(std::int32_t newHigh)
{
    const auto& current = arrayData();
    const ArrayBounds last = current.bounds.back();
    if (newHigh < last.low - 1)
        throw VariantError("cannot move the high bound to " + std::to_string(newHigh) + " below the low bound "
                           + std::to_string(last.low));
    // An unchanged bound returns before mutableArrayData, so a shared array is not copied for
    // nothing.
    if (newHigh == last.high)
        return;
    auto& data = mutableArrayData();
    const auto oldCount = static_cast<std::size_t>(last.count());
    const auto newCount = static_cast<std::size_t>(std::int64_t(newHigh) - last.low + 1);
    // Rows are the element blocks, one per combination of the outer indices. With an old count of
    // zero there are no elements to divide, so the product of the leading dimensions is used
    // instead.
    const std::size_t rows = oldCount ? data.elements.size() / oldCount : elementCountOf(
        std::span<const ArrayBounds>(data.bounds.data(), data.bounds.size() - 1));
    std::vector<Variant> resized(rows * newCount);
    const std::size_t kept = std::min(oldCount, newCount);
    // Example: bounds 1..2 and 0..2 grown to 0..3 move element (r, c) from r*3+c to r*4+c. The new
    // column stays default-constructed, and shrinking drops the trailing columns.
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < kept; ++c)
            resized[r * newCount + c] = std::move(data.elements[r * oldCount + c]);
    data.elements = std::move(resized);
    data.bounds.back().high = newHigh;
}

bool operator==(const Variant& a, const Variant& b)
{
    // Kinds must match, so Integer 1 and Float 1.0 are unequal.
    if (a.m_kind != b.m_kind)
        return false;
    if (a.m_kind == Variant::Kind::Array) {
        const auto& x = a.arrayData();
        const auto& y = b.arrayData();
        // Arrays that share one storage are equal at once; otherwise the bounds and then the
        // elements are compared deeply.
        return &x == &y || (x.bounds == y.bounds && x.elements == y.elements);
    }
    // Other kinds compare their stored alternatives: objects compare by pointer, and a NaN Float
    // is unequal to itself.
    return a.m_value == b.m_value;
}

std::string Variant::debugString() const
{
    switch (m_kind) {
    case Kind::Empty: return "Empty";
    case Kind::Null: return "Null";
    case Kind::Bool: return std::get<bool>(m_value) ? "Bool(true)" : "Bool(false)";
    case Kind::Integer: return "Integer(" + std::to_string(std::get<std::int64_t>(m_value)) + ")";
    case Kind::Float: return "Float(" + formatFloat(std::get<double>(m_value)) + ")";
    case Kind::DateTime: {
        const double value = std::get<double>(m_value);
        // The formatted date is added only for a nonzero day count, for example DateTime(0.5 =
        // 12:00:00).
        return "DateTime(" + formatFloat(value) + (value != 0 ? " = " + formatDateTime(value) : "") + ")";
    }
    case Kind::Text: return "Text(" + quoted(std::get<std::string>(m_value)) + ")";
    // Wide text is shown after conversion to UTF-8.
    case Kind::WideText: return "WideText(" + quoted(toText()) + ")";
    case Kind::Dispatch: return "Dispatch(" + std::get<std::shared_ptr<Dispatch>>(m_value)->className() + ")";
    case Kind::Array: {
        const auto& data = arrayData();
        std::string text = "Array[";
        for (std::size_t d = 0; d < data.bounds.size(); ++d) {
            text += d ? "," : "";
            text += std::to_string(data.bounds[d].low);
            text += "..";
            text += std::to_string(data.bounds[d].high);
        }
        text += "](";
        for (std::size_t i = 0; i < data.elements.size(); ++i) {
            text += i ? ", " : "";
            // Elements are listed flat in storage order, with nested arrays shown recursively.
            text += data.elements[i].debugString();
        }
        return text + ")";
    }
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, const Variant& value)
{
    return out << value.debugString();
}

void PrintTo(const Variant& value, std::ostream* out)
{
    *out << value.debugString();
}

} // namespace corvane
