// The selection panel's saved value, spSaveValue.
#include "module/controls/select_panel.h"

namespace corvane::module {

using namespace toolkit;

namespace {

// Field k (from 1) of a 0x03-separated text; empty when the text has fewer fields.
std::string_view fieldOf(std::string_view text, int k)
{
    // Each pass drops one field and its FieldSeparator. For k = 3 on a text of the fields a, b and
    // c, it drops a and b and returns c; asking for field 5 of that text gives an empty view.
    for (int i = 1; i < k; ++i) {
        const std::size_t at = text.find(SaveValue::FieldSeparator);
        if (at == std::string_view::npos)
            return {};
        text.remove_prefix(at + 1);
    }
    return text.substr(0, text.find(SaveValue::FieldSeparator));
}

} // namespace

std::string TSelectPanel::spSaveValue() const
{
    // The value is the style name and a separator, then True or False and a separator under
    // UserChoice, then either the two bound texts split by a field separator or the list rows.
    std::string value = selectStyleName(m_style);
    value += SaveValue::FieldSeparator;
    if (m_style == TSelectStyle::UserChoice) {
        value += IsRangeMode() ? "True" : "False";
        value += SaveValue::FieldSeparator;
    }
    if (IsRangeMode()) {
        value += m_beginEdit->text();
        value += SaveValue::FieldSeparator;
        value += m_finalEdit->text();
        return value;
    }
    // The rows as they are shown; no separator inside a text is escaped.
    ListItems& rows = m_valueList->items();
    for (int i = 0; i < rows.count(); ++i) {
        const ListItem* row = rows.item(i);
        // Each row is its caption, each further cell preceded by a cell separator, then a row end.
        // Rows A/1 and B/2 give A, separator, 1, row end, B, separator, 2, row end.
        value += row->caption();
        for (int k = 0; k < row->subItems().count(); ++k) {
            value += SaveValue::CellSeparator;
            value += row->subItems().get(k);
        }
        value += SaveValue::RowEnd;
    }
    return value;
}

bool TSelectPanel::restoreRows(std::string_view rows)
{
    // Rows are read into an emptied list. A row that AddRow refuses stops the reading with false,
    // and the rows before it stay.
    ClearRows();
    while (!rows.empty()) {
        const std::size_t end = rows.find(SaveValue::RowEnd);
        const std::string_view row = rows.substr(0, end);
        rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
        // Empty pieces, such as the one after the last row end, add no row.
        if (row.empty())
            continue;
        std::vector<std::string> cells;
        std::string_view rest = row;
        // Each cell separator ends a cell, so a row with n separators gives n + 1 cells, empty
        // ones included.
        for (;;) {
            const std::size_t at = rest.find(SaveValue::CellSeparator);
            cells.emplace_back(rest.substr(0, at));
            if (at == std::string_view::npos)
                break;
            rest.remove_prefix(at + 1);
        }
        if (!AddRow(cells))
            return false;
    }
    return true;
}

void TSelectPanel::setSpSaveValue(std::string_view value)
{
    // The first field picks how the rest is read. An unknown name leaves the panel as it is, and
    // no branch sets the panel's style.
    const std::string_view kind = fieldOf(value, 1);
    if (kind == "sp_Range") {
        m_beginEdit->setText(std::string(fieldOf(value, 2)));
        m_finalEdit->setText(std::string(fieldOf(value, 3)));
    } else if (kind == "sp_Discrete") {
        if (!restoreRows(fieldOf(value, 2)))
            throw SpSaveValueError();
    } else if (kind == "sp_UserChoice") {
        // Only the exact text True selects the range.
        const bool range = fieldOf(value, 2) == "True";
        setUserChoice(range);
        if (!range) {
            restoreRows(fieldOf(value, 3));
        } else {
            m_beginEdit->setText(std::string(fieldOf(value, 3)));
            m_finalEdit->setText(std::string(fieldOf(value, 4)));
        }
    }
}

} // namespace corvane::module
