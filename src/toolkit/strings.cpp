/*
 * Implements the generic line-list behaviour of Strings on top of a few virtual primitives (count,
 * get, insert, remove, clear and per-line object access), plus StringList, which stores each line
 * with its attached std::any in a vector. Helpers such as add, assign, setText and setCommaText
 * are built only from those primitives, so a subclass that keeps its lines elsewhere gets them
 * unchanged. StringList's mutating primitives call changed(), which raises onChange at once or,
 * between beginUpdate and endUpdate, only records the change so the outermost endUpdate sends a
 * single notification. The bulk loaders wrap their work in that pair.
 */
#include "toolkit/strings.h"

#include "toolkit/component.h"
#include "toolkit/property_table.h"
#include "platform/text.h"

#include <stdexcept>

namespace corvane::toolkit {

const PropertyTable& Strings::properties()
{
    static const PropertyTable table = PropertyTable::derive("TStrings", Persistent::properties())
                                           .add("Text", &Strings::text, &Strings::setText)
                                           .add("CommaText", &Strings::commaText, &Strings::setCommaText)
                                           .add("Count", &Strings::count);
    return table;
}

std::string Strings::displayName() const
{
    return className();
}

void Strings::indexError(int index) const
{
    throw std::out_of_range("list index " + std::to_string(index) + " out of bounds (" + std::to_string(count())
                            + " lines)");
}

void Strings::put(int index, const std::string& text)
{
    // The base put keeps the line's object by removing the line and reinserting it with that
    // object; since the base object() returns an empty value, only subclasses that store objects
    // carry anything across.
    std::any o = object(index);
    remove(index);
    insertObject(index, text, std::move(o));
}

// Validates the index and returns an empty value; subclasses without per-line objects inherit
// this.
std::any Strings::object(int index) const
{
    if (index < 0 || index >= count())
        indexError(index);
    return {};
}

// Validates the index and discards the object.
void Strings::setObject(int index, std::any)
{
    if (index < 0 || index >= count())
        indexError(index);
}

int Strings::add(const std::string& text)
{
    // The new line goes at the old count, so on a 3-line list add returns 3.
    const int index = count();
    insert(index, text);
    return index;
}

int Strings::addObject(const std::string& text, std::any object)
{
    const int index = add(text);
    setObject(index, std::move(object));
    return index;
}

void Strings::insertObject(int index, const std::string& text, std::any object)
{
    insert(index, text);
    setObject(index, std::move(object));
}

int Strings::indexOf(std::string_view text) const
{
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (platform::equalsNoCase(get(i), text))
            return i;
    return -1;
}

int Strings::indexOfName(std::string_view name) const
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const std::string line = get(i);
        // Only the text before the first '=' is the name, so "a=b=c" has the name "a" and a line
        // without '=' never matches.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && platform::equalsNoCase(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string Strings::value(std::string_view name) const
{
    const int i = indexOfName(name);
    if (i < 0)
        return {};
    const std::string line = get(i);
    // Everything after the first '=' is the value: "a=b=c" gives "b=c". A missing name also gives
    // an empty string, the same as a present empty value.
    return line.substr(line.find('=') + 1);
}

std::vector<std::string> Strings::lines() const
{
    std::vector<std::string> out;
    const int n = count();
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(get(i));
    return out;
}

void Strings::assign(const Strings& other)
{
    // Without this guard clear() would empty the source before it is copied.
    if (&other == this)
        return;
    // The update bracket turns the whole copy into at most one onChange.
    beginUpdate();
    clear();
    for (int i = 0; i < other.count(); ++i)
        addObject(other.get(i), other.object(i));
    endUpdate();
}

void Strings::assign(const std::vector<std::string>& lines)
{
    beginUpdate();
    clear();
    for (const std::string& line : lines)
        add(line);
    endUpdate();
}

std::string Strings::text() const
{
    std::string out;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        out += get(i);
        out += "\r\n";
    }
    return out;
}

void Strings::setText(std::string_view text)
{
    beginUpdate();
    clear();
    std::size_t start = 0;
    while (start < text.size()) {
        // Either CR or LF ends a line, and a CR directly followed by LF counts as one break. Trace
        // "a\r\nb\n": "a" ends at 1, the LF at 2 is skipped, "b" ends at 4, start becomes 5 which
        // is the size, so no trailing empty line; "\r\r" gives two empty lines.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            add(std::string(text.substr(start)));
            break;
        }
        add(std::string(text.substr(start, end - start)));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    endUpdate();
}

std::string Strings::commaText() const
{
    std::string out;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ',';
        const std::string line = get(i);
        // An empty line, or one holding a blank or control character, comma or quote, is written
        // quoted with inner quotes doubled: say "hi" becomes "say ""hi""" and an empty line
        // becomes "".
        bool quote = line.empty();
        for (unsigned char c : line)
            if (c <= ' ' || c == ',' || c == '"')
                quote = true;
        if (!quote) {
            out += line;
            continue;
        }
        out += '"';
        for (char c : line) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void Strings::setCommaText(std::string_view text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    beginUpdate();
    clear();
    std::size_t i = 0;
    // Leading blanks before the first item are skipped.
    while (i < text.size() && blank(text[i]))
        ++i;
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                // Inside quotes a doubled quote yields one literal quote and a lone quote closes
                // the item; an unclosed quote takes the rest of the text.
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // Unquoted items stop at a blank as well as at a comma, so "a b" yields the two items
            // "a" and "b", and ",a" yields "" then "a".
            while (i < text.size() && !blank(text[i]) && text[i] != ',')
                item += text[i++];
        }
        add(item);
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && blank(text[i]))
                ++i;
            // A trailing comma adds an empty final item: "a," gives "a" and "".
            if (i == text.size())
                add(std::string());
        }
    }
    endUpdate();
}

void Strings::beginUpdate()
{
    // Only the outermost call resets the flag and reports updating to updateStateChanged; nested
    // calls just count.
    if (m_updateCount++ == 0) {
        m_changedWhileUpdating = false;
        updateStateChanged(true);
    }
}

void Strings::endUpdate()
{
    // An unmatched endUpdate is ignored, so the counter never goes negative.
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0) {
        updateStateChanged(false);
        // The held notification is sent only if some change happened during the update.
        if (m_changedWhileUpdating)
            changed();
    }
}

void Strings::updateStateChanged(bool) { }

void Strings::changed()
{
    // During an update the change is only recorded for the closing endUpdate.
    if (m_updateCount > 0) {
        m_changedWhileUpdating = true;
        return;
    }
    onChange(*this);
}

// StringList ------------------------------------------------------------------------------

StringList::StringList(std::initializer_list<std::string> lines)
{
    for (const std::string& line : lines)
        m_lines.emplace_back(line, std::any());
}

const PropertyTable& StringList::properties()
{
    static const PropertyTable table = PropertyTable::derive("TStringList", Strings::properties());
    return table;
}

std::string StringList::get(int index) const
{
    if (index < 0 || index >= count())
        indexError(index);
    return m_lines[std::size_t(index)].first;
}

void StringList::put(int index, const std::string& text)
{
    if (index < 0 || index >= count())
        indexError(index);
    // Unlike the base put, the text is replaced in place, keeping the object and raising one
    // change.
    m_lines[std::size_t(index)].first = text;
    changed();
}

void StringList::insert(int index, const std::string& text)
{
    // index may equal count, which appends.
    if (index < 0 || index > count())
        indexError(index);
    m_lines.emplace(m_lines.begin() + index, text, std::any());
    changed();
}

void StringList::remove(int index)
{
    if (index < 0 || index >= count())
        indexError(index);
    m_lines.erase(m_lines.begin() + index);
    changed();
}

void StringList::clear()
{
    // Clearing an already empty list raises no change.
    if (m_lines.empty())
        return;
    m_lines.clear();
    changed();
}

std::any StringList::object(int index) const
{
    if (index < 0 || index >= count())
        indexError(index);
    return m_lines[std::size_t(index)].second;
}

void StringList::setObject(int index, std::any object)
{
    if (index < 0 || index >= count())
        indexError(index);
    // Setting an object does not call changed(), so it raises no onChange.
    m_lines[std::size_t(index)].second = std::move(object);
}

} // namespace corvane::toolkit
