/*
 * Parses a text resource of nested objects into a tree of ResourceNode values. Parser is a
 * recursive-descent reader over one string view. node reads an "object", "inherited" or "inline"
 * header and then properties and nested objects until "end". property reads a dotted name, and
 * value picks strings, numbers, identifiers, sets, lists, collections or binary data by the first
 * character. Position and line are shared state, the line advanced only in skipBlanks, and each
 * error throws a ResourceError naming file and line. parse strips a byte order mark and runs the
 * parser; readFile loads the whole file first.
 */
#include "toolkit/resource_reader.h"

#include "platform/text.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace corvane::toolkit {

// The message reads "file:line: message", e.g. "form.txt:12: an identifier was expected".
ResourceError::ResourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message)
    , m_file(file)
    , m_line(line)
{
}

// Gives a phrase with its article, ready to stand in a sentence; an identifier names itself, e.g.
// "the identifier Foo".
std::string ResourceValue::describe() const
{
    switch (kind) {
    case Kind::Integer: return "an Integer value";
    case Kind::Float: return "a Float value";
    case Kind::String: return "a String value";
    case Kind::Identifier: return "the identifier " + text;
    case Kind::Set: return "a set";
    case Kind::List: return "a list";
    case Kind::Collection: return "a collection";
    case Kind::Binary: return "binary data";
    }
    return "a value";
}

namespace {

// ASCII letters and underscore only; no byte of a multi-byte UTF-8 character counts, so
// identifiers are ASCII.
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Encodes one code point in one to four bytes; the caller keeps cp at most 0x10FFFF. Example: 0xE9
// gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Fails at the first error. The text and file name are held by view and by reference and must
// outlive the parser.
class Parser {
public:
    Parser(std::string_view text, const std::string& file)
        : m_text(text)
        , m_file(file)
    {
    }

    // One root object, then only blanks and comments may follow.
    ResourceNode document()
    {
        skipBlanks();
        ResourceNode root = node(0);
        skipBlanks();
        if (m_pos < m_text.size())
            fail("text after the final \"end\"");
        return root;
    }

private:
    // Reports m_line, the line the scan has reached.
    [[noreturn]] void fail(const std::string& message) const { throw ResourceError(m_file, m_line, message); }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end it yields '\0', so look-ahead never reads beyond the text.
    char peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    // Skips whitespace and "//" comments. Lines are counted only here; a comment stops before its
    // newline, so that newline is counted on the next pass.
    void skipBlanks()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '/' && peek(1) == '/') {
                while (!atEnd() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // An identifier starts with a letter or underscore and goes on with letters and digits.
    std::string identifier()
    {
        skipBlanks();
        if (!isLetter(peek()))
            fail(atEnd() ? "unexpected end of the resource" : "an identifier was expected");
        const std::size_t start = m_pos;
        while (!atEnd() && (isLetter(m_text[m_pos]) || isDigit(m_text[m_pos])))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    // Matches without regard to case and only as a whole word: "end" does not match "endDrag",
    // since a letter follows. On a mismatch only the blanks are consumed.
    bool keyword(std::string_view word)
    {
        skipBlanks();
        // Checks that enough characters are left before comparing.
        if (m_text.substr(m_pos, word.size()).size() != word.size())
            return false;
        if (!platform::equalsNoCase(m_text.substr(m_pos, word.size()), word))
            return false;
        const char after = peek(word.size());
        if (isLetter(after) || isDigit(after))
            return false;
        m_pos += word.size();
        return true;
    }

    void expect(char c, const std::string& what)
    {
        skipBlanks();
        if (peek() != c)
            fail(what + " was expected");
        ++m_pos;
    }

    // Depth counts nested objects; beyond MaxDepth parsing fails instead of recursing further.
    ResourceNode node(int depth)
    {
        if (depth > ResourceReader::MaxDepth)
            fail("objects nest too deeply");
        ResourceNode n;
        n.line = m_line;
        if (keyword("inherited"))
            n.inherited = true;
        else if (keyword("object") || keyword("inline"))
            n.inherited = false;
        else
            fail("\"object\" or \"inherited\" was expected");
        // Set again so the node's line is that of its keyword, not of blanks or comments before
        // it.
        n.line = m_line;
        n.name = identifier();
        expect(':', "\":\" after the object name");
        n.className = identifier();
        skipBlanks();
        if (peek() == '[') { // the old format's creation index: not needed here
            ++m_pos;
            skipBlanks();
            while (isDigit(peek()))
                ++m_pos;
            expect(']', "\"]\"");
        }
        while (true) {
            skipBlanks();
            if (atEnd())
                fail("\"end\" of object " + n.name + " is missing");
            if (keyword("end"))
                return n;
            // keyword consumes the word it matches, so position and line are put back and the
            // nested node reads its header itself.
            const std::size_t save = m_pos;
            const int saveLine = m_line;
            if (keyword("object") || keyword("inherited") || keyword("inline")) {
                m_pos = save;
                m_line = saveLine;
                n.children.push_back(node(depth + 1));
                continue;
            }
            // Anything else in an object body must be a property.
            n.properties.push_back(property(depth));
        }
    }

    ResourceProperty property(int depth)
    {
        ResourceProperty p;
        skipBlanks();
        p.line = m_line;
        // Dotted paths address nested properties, e.g. Font.Name.
        p.path = identifier();
        while (peek() == '.') {
            ++m_pos;
            p.path += '.';
            p.path += identifier();
        }
        expect('=', "\"=\" after the property name " + p.path);
        p.value = value(depth);
        return p;
    }

    // Depth comes from the enclosing object and grows with each list or collection level, so
    // deeply nested values fail as deeply nested objects do.
    ResourceValue value(int depth)
    {
        if (depth > ResourceReader::MaxDepth)
            fail("values nest too deeply");
        skipBlanks();
        ResourceValue v;
        v.line = m_line;
        const char c = peek();
        if (c == '\'' || c == '#') {
            v.kind = ResourceValue::Kind::String;
            v.text = stringValue();
        } else if (c == '-' || c == '+' || c == '$' || isDigit(c)) {
            number(v);
        } else if (isLetter(c)) {
            v.kind = ResourceValue::Kind::Identifier;
            v.text = identifier();
            while (peek() == '.') { // a reference to another form's component: Form2.Edit1
                ++m_pos;
                v.text += '.';
                v.text += identifier();
            }
        } else if (c == '[') {
            ++m_pos;
            v.kind = ResourceValue::Kind::Set;
            skipBlanks();
            // An empty set "[]" is allowed. Elements are identifiers separated by commas, so a
            // trailing comma fails in identifier.
            if (peek() != ']') {
                while (true) {
                    v.set.push_back(identifier());
                    skipBlanks();
                    if (peek() == ',') {
                        ++m_pos;
                        continue;
                    }
                    break;
                }
            }
            expect(']', "\"]\" ending the set");
        } else if (c == '(') {
            ++m_pos;
            v.kind = ResourceValue::Kind::List;
            // List elements are values separated only by blanks, e.g. (1 'a' x).
            while (true) {
                skipBlanks();
                if (atEnd())
                    fail("\")\" ending the list is missing");
                if (peek() == ')') {
                    ++m_pos;
                    break;
                }
                v.list.push_back(value(depth + 1));
            }
        } else if (c == '<') {
            ++m_pos;
            v.kind = ResourceValue::Kind::Collection;
            // Each item is "item", its properties and "end"; the collection closes with ">".
            while (true) {
                skipBlanks();
                if (peek() == '>') {
                    ++m_pos;
                    break;
                }
                if (!keyword("item"))
                    fail("\"item\" or \">\" was expected in the collection");
                std::vector<ResourceProperty> item;
                while (!keyword("end")) {
                    skipBlanks();
                    if (atEnd())
                        fail("\"end\" of a collection item is missing");
                    item.push_back(property(depth + 1));
                }
                v.items.push_back(std::move(item));
            }
        } else if (c == '{') {
            ++m_pos;
            v.kind = ResourceValue::Kind::Binary;
            // Holds a byte's first digit until its second arrives; blanks may stand anywhere
            // between digits. Example: {0A FF} gives the bytes 0x0A and 0xFF, kept in text.
            int high = -1;
            while (true) {
                skipBlanks();
                if (atEnd())
                    fail("\"}\" ending the binary data is missing");
                const char h = m_text[m_pos++];
                if (h == '}')
                    break;
                const int nibble = platform::hexDigitValue(h);
                if (nibble < 0)
                    fail("binary data holds a character that is no hexadecimal digit");
                if (high < 0) {
                    high = nibble;
                } else {
                    v.text += char((high << 4) | nibble);
                    high = -1;
                }
            }
            if (high >= 0)
                fail("binary data has an odd number of digits");
        } else {
            fail(atEnd() ? "a value was expected at the end of the resource" : "a value was expected");
        }
        return v;
    }

    // Reads an optional sign, then either "$" and hexadecimal digits or a decimal integer or
    // float. The sign is stepped over before from_chars and applied afterwards, since from_chars
    // takes no leading "+". Magnitudes above INT64_MAX fail, so integers range from -INT64_MAX to
    // INT64_MAX.
    void number(ResourceValue& v)
    {
        std::size_t start = m_pos;
        bool negative = false;
        if (peek() == '-' || peek() == '+') {
            negative = peek() == '-';
            ++m_pos;
        }
        if (peek() == '$') {
            ++m_pos;
            const std::size_t digits = m_pos;
            while (platform::hexDigitValue(peek()) >= 0)
                ++m_pos;
            std::uint64_t value = 0;
            // Example: "-$1F" reads 31 and stores -31.
            auto [end, ec] = std::from_chars(m_text.data() + digits, m_text.data() + m_pos, value, 16);
            if (digits == m_pos || ec != std::errc() || end != m_text.data() + m_pos || value > std::uint64_t(INT64_MAX))
                fail("\"" + std::string(m_text.substr(start, m_pos - start)) + "\" is no valid number");
            v.kind = ResourceValue::Kind::Integer;
            v.integer = negative ? -std::int64_t(value) : std::int64_t(value);
            return;
        }
        const std::size_t digits = m_pos;
        while (isDigit(peek()))
            ++m_pos;
        bool isFloat = false;
        // A fraction needs a digit after the point, so "1." stops at the point.
        if (peek() == '.' && isDigit(peek(1))) {
            isFloat = true;
            ++m_pos;
            while (isDigit(peek()))
                ++m_pos;
        }
        // An exponent needs a digit, with or without a sign before it; m_pos += 2 steps over the
        // "e" and that sign or first digit. Example: "1.5e-3" becomes 0.0015.
        if ((peek() == 'e' || peek() == 'E') && (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
            isFloat = true;
            m_pos += 2;
            while (isDigit(peek()))
                ++m_pos;
        }
        // A letter right after the digits fails, and the message shows that letter, e.g. "12a".
        if (digits == m_pos || isLetter(peek()))
            fail("\"" + std::string(m_text.substr(start, m_pos - start + 1)) + "\" is no valid number");
        const char* first = m_text.data() + (negative || m_text[start] == '+' ? start + 1 : start);
        const char* last = m_text.data() + m_pos;
        if (isFloat) {
            double value = 0;
            auto [end, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || end != last || !std::isfinite(value))
                fail("\"" + std::string(m_text.substr(start, m_pos - start)) + "\" is no valid number");
            v.kind = ResourceValue::Kind::Float;
            v.number = negative ? -value : value;
        } else {
            std::uint64_t value = 0;
            auto [end, ec] = std::from_chars(first, last, value);
            // An overflow in from_chars also sets ec.
            if (ec != std::errc() || end != last || value > std::uint64_t(INT64_MAX))
                fail("\"" + std::string(m_text.substr(start, m_pos - start)) + "\" is out of range");
            v.kind = ResourceValue::Kind::Integer;
            v.integer = negative ? -std::int64_t(value) : std::int64_t(value);
        }
    }

    // Joins quoted pieces and #codes with nothing between them, e.g. 'a'#13#10'b'. A doubled quote
    // inside quotes stands for one quote, and a quoted piece cannot run past its line.
    std::string stringValue()
    {
        std::string out;
        while (true) {
            const char c = peek();
            if (c == '\'') {
                ++m_pos;
                while (true) {
                    if (atEnd() || peek() == '\n')
                        fail("a text is not closed with \"'\" on its line");
                    const char t = m_text[m_pos++];
                    if (t == '\'') {
                        if (peek() == '\'') {
                            out += '\'';
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    out += t;
                }
            } else if (c == '#') {
                // A code is decimal or, after "$", hexadecimal, with at most 8 digits. Surrogates
                // 0xD800 to 0xDFFF and values above 0x10FFFF fail. Example: #$E9 becomes the bytes
                // 0xC3 0xA9.
                ++m_pos;
                std::uint32_t code = 0;
                std::size_t digits = 0;
                if (peek() == '$') {
                    ++m_pos;
                    while (platform::hexDigitValue(peek()) >= 0 && digits < 8) {
                        code = code * 16 + std::uint32_t(platform::hexDigitValue(peek()));
                        ++m_pos;
                        ++digits;
                    }
                } else {
                    while (isDigit(peek()) && digits < 8) {
                        code = code * 10 + std::uint32_t(peek() - '0');
                        ++m_pos;
                        ++digits;
                    }
                }
                // isDigit(peek()) catches a ninth decimal digit.
                if (digits == 0 || isDigit(peek()) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    fail("\"#\" needs a character code from 0 to 1114111");
                appendUtf8(out, code);
            } else {
                // A "+" continues the text on the next line: 'abc' +\n 'def'.
                const std::size_t save = m_pos;
                const int saveLine = m_line;
                skipBlanks();
                if (peek() == '+') {
                    ++m_pos;
                    skipBlanks();
                    if (peek() == '\'' || peek() == '#')
                        continue;
                    fail("a text was expected after \"+\"");
                }
                // Without a "+", position and line go back to the end of the text. The caller then
                // scans those blanks itself, and the line count stays in step with the position.
                m_pos = save;
                m_line = saveLine;
                return out;
            }
        }
    }

    std::string_view m_text;
    const std::string& m_file;
    std::size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

ResourceNode ResourceReader::parse(std::string_view text, const std::string& fileName)
{
    // A UTF-8 byte order mark is allowed at the start.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The parser lives only for this call, so text and fileName need last only until it returns.
    return Parser(text, fileName).document();
}

ResourceNode ResourceReader::readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ResourceError(path, 0, "the resource cannot be read: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // The view points into bytes, which stays alive until parse returns.
    return parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), path);
}

} // namespace corvane::toolkit
