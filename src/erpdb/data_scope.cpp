/*
 * Turns a caller's scope text (mode, count, values, each ended by chr(3)) into a mode and a value
 * list, and turns that scope into SQL that narrows the institutions table. ofRights rebuilds a
 * permission record's comma list as scope text and sends it through parse, so both sources obey
 * the same rules. within compares two scopes by mode and values only. narrowInstitutions numbers
 * its placeholders after the parameters the caller already holds.
 */
#include "erpdb/data_scope.h"

#include "erpdb/sql_text.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>

namespace corvane::erpdb {

namespace {
constexpr char Separator = '\x03';
}

DataScope DataScope::parse(std::string_view text)
{
    if (text.empty())
        return everything();

    std::vector<std::string> fields;
    std::size_t start = 0;
    // `<=` lets a text ending in chr(3) reach start == size, where find fails and the loop ends
    // without an empty trailing field: "KIND\x032\x031\x033\x03" gives KIND, 2, 1, 3.
    while (start <= text.size()) {
        const auto end = text.find(Separator, start);
        if (end == std::string_view::npos) {
            // Every field ends with chr(3); text after the last one is not a field.
            if (start < text.size())
                fields.emplace_back(text.substr(start));
            break;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // A non-empty text always yields at least one field. A lone "0\x03" or "\x03" means
    // everything; a lone "KIND\x03" or a text with no chr(3) at all shows nothing.
    if (fields.size() < 2)
        return fields.size() == 1 && (fields[0].empty() || fields[0] == "0") ? everything()
                                                                             : DataScope(Mode::Nothing, {});

    const std::string& mode = fields[0];
    const std::string& countText = fields[1];
    long count = -1;
    const auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // The count is checked before the mode: it must parse completely, be non-negative and equal
    // the number of values. So "CODE\x032\x03B001\x03" shows nothing, and so does mode "0" with a
    // wrong count.
    if (ec != std::errc() || end != countText.data() + countText.size() || count < 0
        || static_cast<std::size_t>(count) != fields.size() - 2)
        return DataScope(Mode::Nothing, {});

    std::vector<std::string> values(fields.begin() + 2, fields.end());
    // With mode "" or "0" any values present are ignored.
    if (mode.empty() || mode == "0")
        return everything();
    if (values.empty())
        return DataScope(Mode::Nothing, {});
    if (platform::equalsNoCase(mode, "KIND"))
        return DataScope(Mode::Kinds, std::move(values));
    if (platform::equalsNoCase(mode, "CODE"))
        return DataScope(Mode::Codes, std::move(values));
    return DataScope(Mode::Nothing, {});
}

DataScope DataScope::ofRights(std::string_view mode, std::string_view commaSeparatedValues)
{
    std::vector<std::string> values;
    for (const std::string& item : platform::split(commaSeparatedValues, ',')) {
        const std::string_view value = platform::trimmed(item);
        if (!value.empty())
            values.emplace_back(value);
    }
    // Example: mode "KIND", values " 1, ,3" becomes "KIND\x032\x031\x033\x03". An empty list gives
    // count 0, so KIND or CODE then shows nothing.
    std::string text = std::string(mode) + Separator + std::to_string(values.size()) + Separator;
    for (const std::string& value : values)
        text += value + Separator;
    return parse(text);
}

bool DataScope::within(const DataScope& outer) const
{
    // A scope that admits nothing lies inside any scope; Everything inside anything but Everything
    // fails on the mode test below.
    if (outer.m_mode == Mode::Everything || m_mode == Mode::Nothing)
        return true;
    if (m_mode != outer.m_mode)
        return false;
    // Values match as exact, case-sensitive strings.
    return std::all_of(m_values.begin(), m_values.end(), [&](const std::string& value) {
        return std::find(outer.m_values.begin(), outer.m_values.end(), value) != outer.m_values.end();
    });
}

void DataScope::narrowInstitutions(std::string& sql, Params& params, std::string_view alias) const
{
    switch (m_mode) {
    case Mode::Everything:
        return;
    case Mode::Nothing:
        // The always-false condition keeps the statement valid while returning no rows.
        sql += " AND 1 = 0";
        return;
    case Mode::Kinds:
    case Mode::Codes:
        break;
    }
    sql += " AND ";
    sql += alias;
    sql += m_mode == Mode::Kinds ? ".kind IN (" : ".code IN (";
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        params.emplace_back(m_values[i]);
        // Each number is the parameter's position after it is appended: with two parameters
        // already present and kinds 1 and 3, this yields " AND i.kind IN ($3, $4)".
        sql += i ? ", $" : "$";
        sql += std::to_string(params.size());
    }
    sql += ")";
}

} // namespace corvane::erpdb
