#include "platform/ini_file.h"
#include "platform/text.h"

#include <ini.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

namespace corvane::platform {

namespace {

// inih does the line work (comments, splitting at "=", trimming). The reader below feeds
// it one line at a time and bends it to the Windows rules:
//  - a line longer than inih's buffer (INI_MAX_LINE, 200 in the system build) is cut: the
//    reader returns its first part and drops the rest up to the newline, where inih's own
//    reader would hand the rest on as further, bogus lines;
//  - leading blanks are dropped, so an indented line is an ordinary entry and never a
//    continuation of the previous value (inih's multi-line mode);
//  - ";" and ":" are escaped, so a ";" inside a value is kept (Windows has no inline
//    comments: "a ;b" reads as "a ;b") and only "=" separates a key from its value;
//  - a NUL byte ends the line's content (binary junk cannot smuggle in a second line);
//  - section headers are taken by the reader itself, with the whole name (inih cuts names
//    at 50 bytes) and with every occurrence seen, even of a section without keys, so that
//    the first occurrence of a section wins and empty sections exist.
constexpr char Escape = '\x01';
constexpr char EscapedEscape = '1';
constexpr char EscapedSemicolon = '2';
constexpr char EscapedColon = '3';

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != Escape || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case EscapedSemicolon: out += ';'; break;
        case EscapedColon: out += ':'; break;
        default: out += Escape; break;
        }
    }
    return out;
}

// Windows drops one pair of matching quotes around a value.
std::string_view withoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

struct ParseState {
    std::string_view text;
    size_t pos = 0;
    // False before the first header and inside a repeated occurrence of a section: the
    // entries there are not read.
    bool inSection = false;
    std::function<bool(std::string_view)> beginSection; // false: a repeated occurrence
    std::function<void(std::string_view, std::string_view)> addEntry;
};

char* readLine(char* buffer, int size, void* stream)
{
    auto& state = *static_cast<ParseState*>(stream);
    if (state.pos >= state.text.size() || size < 2)
        return nullptr;
    const size_t end = std::min(state.text.find('\n', state.pos), state.text.size());
    std::string_view line = state.text.substr(state.pos, end - state.pos);
    state.pos = end + 1;
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);

    if (!line.empty() && line.front() == '[') {
        // A header without "]" is no header (inih keeps the previous section too).
        if (const auto close = line.find(']'); close != std::string_view::npos) {
            state.inSection = state.beginSection(trimmed(line.substr(1, close - 1)));
            buffer[0] = '\0';
            return buffer;
        }
    }

    const size_t room = static_cast<size_t>(size) - 1;
    size_t used = 0;
    for (const char c : line) {
        const bool escape = c == Escape || c == ';' || c == ':';
        // A ";" that starts the line stays a comment.
        if (escape && !(c == ';' && used == 0)) {
            if (used + 2 > room)
                break;
            buffer[used++] = Escape;
            buffer[used++] = c == ';' ? EscapedSemicolon : c == ':' ? EscapedColon : EscapedEscape;
        } else {
            if (used + 1 > room)
                break;
            buffer[used++] = c;
        }
    }
    buffer[used] = '\0';
    return buffer;
}

int onEntry(void* user, const char* /*section*/, const char* name, const char* value)
{
    auto& state = *static_cast<ParseState*>(user);
    // Entries before the first header belong to no section, as on Windows.
    if (state.inSection && name && value)
        state.addEntry(unescaped(name), withoutQuotes(unescaped(value)));
    return 1;
}

} // namespace

IniFile IniFile::load(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return parse(text);
}

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    ini.m_loaded = true;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // Lower-case names seen so far, so that a file of many sections or keys stays linear.
    std::unordered_set<std::string> seenSections;
    std::unordered_set<std::string> seenKeys; // of the current section
    ParseState state;
    state.text = text;
    state.beginSection = [&](std::string_view name) {
        if (!seenSections.insert(lowered(name)).second)
            return false;
        ini.m_sections.push_back(Section{std::string(name), {}});
        seenKeys.clear();
        return true;
    };
    state.addEntry = [&](std::string_view key, std::string_view value) {
        if (seenKeys.insert(lowered(key)).second)
            ini.m_sections.back().entries.emplace_back(std::string(key), std::string(value));
    };
    // Lines inih cannot make sense of (no "=", an unclosed header) are skipped; inih
    // reports them in its result, which a lenient reader has no use for.
    ini_parse_stream(readLine, &state, onEntry, &state);
    return ini;
}

bool IniFile::hasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    for (const auto& [name, value] : found->entries)
        if (equalsNoCase(name, key))
            return value;
    return std::nullopt;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto found = value(section, key);
    return found ? std::move(*found) : std::string(fallback);
}

std::vector<IniFile::Entry> IniFile::entries(std::string_view section) const
{
    const Section* found = findSection(section);
    return found ? found->entries : std::vector<Entry>{};
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const auto& section : m_sections)
        names.push_back(section.name);
    return names;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const
{
    for (const auto& section : m_sections)
        if (equalsNoCase(section.name, name))
            return &section;
    return nullptr;
}

} // namespace corvane::platform
