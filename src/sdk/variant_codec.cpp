/*
 * Serializes a Variant to JSON text and reads it back. Null, Bool, Integer and valid UTF-8 Text
 * map to plain JSON values. Every other kind becomes a one-member object tagged empty, float,
 * date, wide or bytes. An array becomes {"bounds":[[low,high],...],"items":[...]} with its items
 * in storage order. The writer recurses under a nesting limit, and the Reader walks the text with
 * one byte position, enforces the byte, depth and dimension limits, and reports any failure as
 * VariantCodecError naming that position; automation objects cannot be written.
 */
#include <corvane/variant_codec.h>

#include "platform/base64.h"
#include "platform/unicode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace corvane {

namespace {

constexpr int MaxDimensions = 64;

// ---------------------------------------------------------------- writing

void appendEscaped(std::string& out, char32_t c)
{
    static constexpr char Hex[] = "0123456789abcdef";
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Hex[(c >> shift) & 0xF];
        return;
    }
    platform::appendUtf8(out, c);
}

void writeUtf8String(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        pos += platform::readUtf8(text.substr(pos), c); // checked valid by the caller
        appendEscaped(out, c);
    }
    out += '"';
}

void writeWideString(std::string& out, std::u16string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate followed by a low one is joined into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendEscaped(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendEscaped(out, unit); // a lone surrogate stays an escape of its own
        }
    }
    out += '"';
}

void writeDouble(std::string& out, double value, const char* tag)
{
    if (!std::isfinite(value)) {
        out += "{\"";
        out += tag;
        out += "\":\"";
        // Non-finite values have no JSON number, so they become a tagged name such as
        // {"float":"NaN"}.
        out += std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        out += "\"}";
        return;
    }
    std::array<char, 64> buffer{};
    // to_chars without a precision writes the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // A finite Float is written bare and a DateTime is wrapped. For example, 3.0 is written as 3.0
    // (to_chars gives "3"), and a date of 45000.5 becomes {"date":45000.5}.
    if (std::string_view(tag) == "date")
        out += "{\"date\":";
    out += digits;
    // Without a point or an exponent the number would read back as an integer.
    if (digits.find_first_of(".e") == std::string_view::npos)
        out += ".0";
    if (std::string_view(tag) == "date")
        out += '}';
}

void write(std::string& out, const Variant& value, int depth, int maxDepth)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        out += "{\"empty\":true}";
        return;
    case Variant::Kind::Null:
        out += "null";
        return;
    case Variant::Kind::Bool:
        // Each accessor here matches the kind chosen by the switch, so the optional it returns is
        // never empty.
        out += *value.asBool() ? "true" : "false";
        return;
    case Variant::Kind::Integer:
        out += std::to_string(*value.asInteger());
        return;
    case Variant::Kind::Float:
        writeDouble(out, *value.asFloat(), "float");
        return;
    case Variant::Kind::DateTime:
        writeDouble(out, *value.asDateTime(), "date");
        return;
    case Variant::Kind::Text: {
        const std::string& text = *value.asText();
        // Text that is not valid UTF-8 is stored as base64 under "bytes", so every byte survives.
        if (platform::isValidUtf8(text)) {
            writeUtf8String(out, text);
        } else {
            out += "{\"bytes\":\"";
            out += platform::base64Encode(text);
            out += "\"}";
        }
        return;
    }
    case Variant::Kind::WideText:
        // Wide text is tagged so that it reads back as WideText, lone surrogates included.
        out += "{\"wide\":";
        writeWideString(out, *value.asWideText());
        out += '}';
        return;
    case Variant::Kind::Dispatch:
        throw VariantCodecError("an automation object has no text form");
    case Variant::Kind::Array: {
        // depth counts enclosing arrays. With maxDepth 1 a top-level array is written but an array
        // inside it throws, and maxDepth 0 refuses every array.
        if (depth >= maxDepth)
            throw VariantCodecError("arrays are nested deeper than " + std::to_string(maxDepth) + " levels");
        out += "{\"bounds\":[";
        for (int d = 1; d <= value.dimensions(); ++d) {
            const ArrayBounds b = value.bounds(d);
            if (d > 1)
                out += ',';
            out += '[' + std::to_string(b.low) + ',' + std::to_string(b.high) + ']';
        }
        out += "],\"items\":[";
        bool first = true;
        // elements() lists the flat storage with the last index fastest, which readArrayBody
        // refills in the same order.
        for (const Variant& item : value.elements()) {
            if (!first)
                out += ',';
            first = false;
            write(out, item, depth + 1, maxDepth);
        }
        out += "]}";
        return;
    }
    }
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a view of the text, so the text must outlive the Reader; variantFromJson uses it
    // within one call.
    Reader(std::string_view text, const VariantCodecLimits& limits) : m_text(text), m_limits(limits) {}

    Variant document()
    {
        // The size limit is checked before any parsing.
        if (m_text.size() > m_limits.maxBytes)
            fail("the text is longer than " + std::to_string(m_limits.maxBytes) + " bytes");
        skipBlanks();
        Variant value = readValue(0);
        skipBlanks();
        // Only blanks may follow the single top-level value.
        if (m_pos != m_text.size())
            fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        // The reported byte offset is m_pos at the time of the failure.
        throw VariantCodecError("not a stored value at byte " + std::to_string(m_pos) + ": " + why);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    void skipBlanks()
    {
        // Only the four JSON whitespace characters count as blanks.
        while (!atEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    void expect(char c)
    {
        skipBlanks();
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    bool consumeWord(std::string_view word)
    {
        // This is an exact prefix match, so "nullx" consumes null here and then fails later on the
        // leftover x.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    Variant readValue(int depth)
    {
        skipBlanks();
        const char c = peek();
        // The first character picks the reader, so a leading '+' or '.' is not a value.
        if (c == 'n' && consumeWord("null"))
            return Variant::null();
        if (c == 't' && consumeWord("true"))
            return Variant(true);
        if (c == 'f' && consumeWord("false"))
            return Variant(false);
        if (c == '"')
            return Variant(readUtf8String());
        if (c == '-' || (c >= '0' && c <= '9'))
            return readNumber();
        if (c == '{')
            return readObject(depth);
        fail(atEnd() ? "the text ends early" : "not a value");
    }

    Variant readNumber()
    {
        const std::size_t start = m_pos;
        bool integral = true;
        if (peek() == '-')
            ++m_pos;
        // Follows the JSON number grammar: a single 0 or a digit run without a leading zero, then
        // an optional fraction and exponent.
        if (peek() == '0') {
            ++m_pos;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        } else {
            fail("not a number");
        }
        if (peek() == '.') {
            integral = false;
            ++m_pos;
            if (!(peek() >= '0' && peek() <= '9'))
                fail("a digit must follow the decimal point");
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!(peek() >= '0' && peek() <= '9'))
                fail("a digit must follow the exponent");
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        // Without a point or an exponent the number becomes an Integer, so "-0" gives Integer 0
        // and "1e2" gives Float 100.
        if (integral) {
            std::int64_t value = 0;
            const auto result = std::from_chars(first, last, value);
            // A value beyond 64 bits, such as 9223372036854775808, makes from_chars report an
            // error.
            if (result.ec != std::errc() || result.ptr != last)
                fail("an integer outside 64 bits");
            return Variant(value);
        }
        return Variant(parseDouble(first, last));
    }

    double parseDouble(const char* first, const char* last)
    {
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        // Out-of-range input such as 1e400 fails instead of becoming infinity.
        if (result.ec != std::errc() || result.ptr != last)
            fail("a number outside the range of a double");
        return value;
    }

    double readTaggedDouble()
    {
        skipBlanks();
        if (peek() == '"') {
            const std::string word = readUtf8String();
            if (word == "NaN")
                return std::numeric_limits<double>::quiet_NaN();
            if (word == "Infinity")
                return std::numeric_limits<double>::infinity();
            if (word == "-Infinity")
                return -std::numeric_limits<double>::infinity();
            fail("not a number name");
        }
        // A number is also accepted, and an integer is converted, so {"float":3} reads as 3.0.
        const Variant number = readNumber();
        if (const auto integer = number.asInteger())
            return static_cast<double>(*integer);
        return *number.asFloat();
    }

    std::uint32_t readHex4()
    {
        // Checked first so that the loop below never reads past the text.
        if (m_pos + 4 > m_text.size())
            fail("a \\u escape needs four hex digits");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                fail("a \\u escape needs four hex digits");
        }
        return value;
    }

    /// Reads a JSON string as UTF-16 code units, lone surrogates kept as they are.
    std::u16string readUnits()
    {
        if (peek() != '"')
            fail("expected a string");
        ++m_pos;
        std::u16string units;
        while (true) {
            if (atEnd())
                fail("the string is not closed");
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return units;
            }
            // Raw control bytes must be escaped to appear in a string.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character in a string");
            if (c == '\\') {
                ++m_pos;
                if (atEnd())
                    fail("the string is not closed");
                const char e = m_text[m_pos++];
                switch (e) {
                case '"': units += u'"'; break;
                case '\\': units += u'\\'; break;
                case '/': units += u'/'; break;
                case 'b': units += u'\b'; break;
                case 'f': units += u'\f'; break;
                case 'n': units += u'\n'; break;
                case 'r': units += u'\r'; break;
                case 't': units += u'\t'; break;
                case 'u': units += static_cast<char16_t>(readHex4()); break;
                default: fail("an unknown escape");
                }
                continue;
            }
            char32_t codePoint = 0;
            // Raw bytes must form valid UTF-8, since readValidUtf8 returns 0 otherwise; a valid
            // character is stored as one or two UTF-16 units.
            const std::size_t length = platform::readValidUtf8(std::string_view(m_text).substr(m_pos), codePoint);
            if (length == 0)
                fail("invalid UTF-8");
            m_pos += length;
            platform::appendUtf16(units, codePoint);
        }
    }

    std::string readUtf8String()
    {
        const std::u16string units = readUnits();
        std::string text;
        text.reserve(units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            // Pairs are joined; for example, escapes for D83D and DE00 become U+1F600 in four
            // UTF-8 bytes.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                platform::appendUtf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                fail("a lone surrogate in a text (only wide texts keep them)");
            } else {
                platform::appendUtf8(text, unit);
            }
        }
        return text;
    }

    std::string readKey()
    {
        skipBlanks();
        return readUtf8String();
    }

    Variant readObject(int depth)
    {
        expect('{');
        skipBlanks();
        // An empty object has no tag and is refused.
        if (peek() == '}')
            fail("an empty object");
        const std::string key = readKey();
        expect(':');
        // The first key decides the form. bounds or items start an array, and any other key is a
        // tag whose object must close after that one member.
        if (key == "bounds" || key == "items")
            return readArrayBody(key, depth);
        Variant value = readTagged(key);
        expect('}');
        return value;
    }

    Variant readTagged(const std::string& tag)
    {
        skipBlanks();
        if (tag == "empty") {
            // "empty" accepts only the literal true.
            if (!consumeWord("true"))
                fail("\"empty\" takes true");
            return Variant();
        }
        if (tag == "float")
            return Variant(readTaggedDouble());
        if (tag == "date")
            return Variant::dateTime(readTaggedDouble());
        if (tag == "wide")
            return Variant(readUnits());
        if (tag == "bytes") {
            // The bytes written for a Text that was not valid UTF-8 come back from their base64
            // form.
            const std::string encoded = readUtf8String();
            auto bytes = platform::base64Decode(encoded);
            if (!bytes)
                fail("not base64");
            return Variant(std::move(*bytes));
        }
        // The tag in the message is cut to 40 bytes.
        fail("an unknown tag \"" + tag.substr(0, 40) + "\"");
    }

    std::vector<ArrayBounds> readBounds()
    {
        std::vector<ArrayBounds> bounds;
        expect('[');
        skipBlanks();
        if (peek() == ']')
            fail("an array needs at least one dimension");
        while (true) {
            // The dimension cap is checked before each new pair is read.
            if (bounds.size() >= MaxDimensions)
                fail("more than " + std::to_string(MaxDimensions) + " dimensions");
            expect('[');
            const std::int32_t low = readBound();
            expect(',');
            const std::int32_t high = readBound();
            expect(']');
            // Compared in 64 bits so that low - 1 cannot overflow at the 32-bit minimum; high =
            // low - 1 makes an empty dimension.
            if (static_cast<std::int64_t>(high) < static_cast<std::int64_t>(low) - 1)
                fail("reversed bounds");
            bounds.push_back({low, high});
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect(']');
            return bounds;
        }
    }

    std::int32_t readBound()
    {
        skipBlanks();
        const Variant number = readNumber();
        // A bound written as 1.0 or 1e0 reads as a Float and is refused.
        const auto value = number.asInteger();
        if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
            fail("a bound must be a 32-bit integer");
        return static_cast<std::int32_t>(*value);
    }

    std::vector<Variant> readItems(int depth)
    {
        std::vector<Variant> items;
        expect('[');
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            return items;
        }
        while (true) {
            // Items are one level deeper, so an array among them meets the depth check in
            // readArrayBody.
            items.push_back(readValue(depth + 1));
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect(']');
            return items;
        }
    }

    Variant readArrayBody(const std::string& firstKey, int depth)
    {
        // depth counts the arrays already open around this one, matching the writer's limit.
        if (depth >= m_limits.maxDepth)
            fail("arrays are nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
        std::vector<ArrayBounds> bounds;
        std::vector<Variant> items;
        bool haveBounds = false, haveItems = false;
        std::string key = firstKey;
        while (true) {
            // The keys may come in either order, but a repeated or third key fails.
            if (key == "bounds" && !haveBounds) {
                bounds = readBounds();
                haveBounds = true;
            } else if (key == "items" && !haveItems) {
                items = readItems(depth);
                haveItems = true;
            } else {
                fail("an array takes \"bounds\" and \"items\" once each");
            }
            skipBlanks();
            if (peek() == '}')
                break;
            expect(',');
            key = readKey();
            expect(':');
        }
        // peek saw '}' before the break, so this consumes it.
        ++m_pos; // '}'
        if (!haveBounds || !haveItems)
            fail("an array takes \"bounds\" and \"items\"");
        // The element count is checked before anything is allocated for it.
        std::uint64_t count = 1;
        for (const ArrayBounds& b : bounds) {
            count *= static_cast<std::uint64_t>(b.count());
            // Multiplication stops as soon as the product exceeds the item count, so a mismatch is
            // reported before Variant::array allocates anything. For example, bounds 1..2 and 0..2
            // need exactly 6 items.
            if (count > items.size())
                break;
        }
        if (count != items.size())
            fail("the bounds hold " + std::string(count > items.size() ? "more" : "fewer") + " items than given");
        Variant array = Variant::array(std::span<const ArrayBounds>(bounds));
        // Storage order: walk the indices with the last dimension varying fastest.
        std::vector<std::int32_t> index(bounds.size());
        for (std::size_t d = 0; d < bounds.size(); ++d)
            index[d] = bounds[d].low;
        for (Variant& item : items) {
            // array is not shared, so at() never copies it here, though it still checks each
            // index.
            array.at(std::span<const std::int32_t>(index)) = std::move(item);
            // Works like an odometer: the last index rises first and wraps to its low bound,
            // carrying into the one before, so items fill the array in storage order.
            for (std::size_t d = bounds.size(); d-- > 0;) {
                if (index[d] < bounds[d].high) {
                    ++index[d];
                    break;
                }
                index[d] = bounds[d].low;
            }
        }
        return array;
    }

    std::string_view m_text;
    VariantCodecLimits m_limits;
    // Byte offset of the next unread character.
    std::size_t m_pos = 0;
};

} // namespace

std::string variantToJson(const Variant& value, int maxDepth)
{
    std::string out;
    // Depth starts at 0, so maxDepth counts levels of array nesting.
    write(out, value, 0, maxDepth);
    return out;
}

Variant variantFromJson(std::string_view text, const VariantCodecLimits& limits)
{
    // A fresh Reader for each call starts at byte 0.
    return Reader(text, limits).document();
}

} // namespace corvane
