// Lookup windows: the manager's lookup-window object asked for rows, dates and phrases,
// and typed values checked against the base tables.
#include "module/framework/base_gene.h"

#include "module/framework/control_access.h"
#include "module/controls/select_panel.h"
#include "module/env/date_routines.h"

#include "toolkit/mask_edit.h"
#include "platform/text.h"

#include <corvane/dispatch.h>

#include <QDate>

#include <exception>
#include <string>
#include <vector>

namespace corvane::module {

using toolkit::Control;

// Focuses the control when it can take focus, then acts only for edPrintDate, whose text is
// replaced by a picked full date. Any other control just gets the focus, and the int argument is
// not read.
void TfrmBaseGene::OpenLookup(int, Control* control)
{
    if (!control)
        return;
    if (control->canFocus())
        control->setFocus();
    if (control == edPrintDate)
        edPrintDate->setText(PickDate(edPrintDate->text(), true));
}

// Builds a request with slots 0 to 18 for the lookup window's F2GetData and returns the answer,
// decoded from database text when TextsConverted() holds. With a blank LookupWindow nothing is
// asked and an empty Variant comes back.
Variant TfrmBaseGene::GetLookupData(const std::string& table, const std::string& kind, const Variant& filter,
                                    const std::string& text, bool multi)
{
    if (LookupWindow.isBlank())
        return Variant();
    Variant request = Variant::array({{0, 18}});
    request.at(0) = Variant(table);
    request.at(1) = Variant(kind);
    // Only an array filter is passed, converted to database text; any other filter goes as an
    // empty Variant.
    request.at(2) = filter.isArray() ? toDB(filter) : Variant();
    request.at(3) = Variant(multi);
    request.at(4) = toDB(Variant(text));
    request.at(5) = Variant(CompanyID);
    request.at(6) = Variant(DbName);
    // The window handle of the form's widget goes as a 64-bit integer, or 0 when the form has no
    // widget.
    request.at(7) = Variant(static_cast<std::int64_t>(widget() ? widget()->winId() : 0));
    request.at(8) = Variant(1);
    request.at(9) = Variant(false);
    request.at(10) = Variant(ProductID);
    // Slots 11 to 13 all get the same empty text through the chained assignment.
    request.at(11) = request.at(12) = request.at(13) = Variant("");
    request.at(14) = Variant(BaseLimited);
    request.at(15) = Variant(LookupFlag8);
    request.at(16) = Variant(LookupFlag7);
    request.at(17) = Manager;
    request.at(18) = Variant(UserID);
    Variant answer = invokeMember(LookupWindow, "F2GetData", {request});
    return TextsConverted() ? fromDB(answer) : answer;
}

// Asks the lookup window for a day and returns it as display text: the whole date when fullDate is
// set, else only the year and month. An empty answer hands back the given text unchanged, and an
// empty LookupWindow gives empty text.
std::string TfrmBaseGene::PickDate(const std::string& text, bool fullDate)
{
    if (LookupWindow.isEmpty())
        return {};
    // Only an eight-character text is taken as the starting day; anything else starts from today,
    // formatted yyyyMMdd.
    const std::string base = text.size() == 8 ? text : QDate::currentDate().toString("yyyyMMdd").toStdString();
    const std::string answer = std::string(platform::trimmed(
        invokeMember(LookupWindow, "ShowInputDay", {Variant::arrayOf({DateFormatType() > 3, base, DbName})}).toText()));
    if (answer.empty())
        return text;
    // For a month pick, only the first six characters of the answer go to DisplayYearMonth.
    return fullDate ? DisplayDate(answer) : DisplayYearMonth(answer.substr(0, 6));
}

// Fetches a phrase for the user from the lookup window and writes it into the control's Text. An
// empty phrase, a null control or an empty LookupWindow leave the control as it was.
void TfrmBaseGene::PickPhrase(Control* control)
{
    if (LookupWindow.isEmpty() || !control)
        return;
    Variant phrase = invokeMember(LookupWindow, "GetPhrase",
                                  {Variant(UserID), Variant(DbName),
                                   Variant(static_cast<std::int64_t>(widget() ? widget()->winId() : 0))});
    if (TextsConverted())
        phrase = fromDB(phrase);
    const std::string text = phrase.toText();
    if (!text.empty())
        setControlText(*control, text);
}

// Checks typed keys against a base table. found is set when the value exists or there is nothing
// to check, and value then holds the matching row or one of its columns.
TfrmBaseGene::LookupResult TfrmBaseGene::CheckLookupValue(const std::string& table, const std::string& kind,
                                                          const Variant& keys, const std::string& failureType, int index)
{
    LookupResult result;
    // Cancel having focus, or blank keys, count as found, so leaving a field through cancel or
    // emptying it is never refused.
    if (cancelFocused() || keys.isBlank()) {
        result.found = true;
        return result;
    }
    // An index of -2 is what sets the fourth argument of ValidateTableValue.
    const TableValue value = ValidateTableValue(table, kind, keys, index == -2);
    if (!value.found) {
        const std::string argument = GetMessageText("I", "000008");
        // Only types "E" and "W" report the failure; any other failureType returns not found
        // silently.
        if (failureType == "E")
            ReportMessage("E;000001;" + argument);
        else if (failureType == "W")
            ReportMessage("W;000004;" + argument);
        return result;
    }
    result.found = true;
    const Variant& rows = value.row;
    if (rows.isBlank())
        return result;
    // A one-dimensional row with the index inside its bounds yields that column; otherwise the
    // whole row is returned. With bounds 0..3, index 2 gives rows.at(2), while index 5 or -1 gives
    // the row itself.
    if (rows.isArray() && rows.dimensions() == 1 && index >= rows.lowBound() && index <= rows.highBound())
        result.value = rows.at(index);
    else
        result.value = rows;
    return result;
}

// Calls the Counter object's GetCounter with the upper-cased name, the caller's arguments and the
// company and database. The answer is decoded when TextsConverted() holds.
Variant TfrmBaseGene::QueryCounter(const std::string& name, const Variant& arguments)
{
    Variant answer = invokeMember(Counter, "GetCounter",
                                  {Variant(platform::uppered(name)), arguments, Variant::arrayOf({CompanyID, DbName})});
    return TextsConverted() ? fromDB(answer) : answer;
}

// Fills parts of the TSelectPanel that holds the control. Its ValueList gets every row of a
// multi-row lookup, and its BeginEdit or FinalEdit gets one value from a single lookup; other
// controls in the panel are left alone.
void TfrmBaseGene::OpenPanelLookup(Control* control, const std::string& table, const std::string& kind,
                                   const Variant& filter, const std::string& text, bool allColumns)
{
    auto* panel = control ? dynamic_cast<TSelectPanel*>(owningSelectPanel(*control)) : nullptr;
    // A null control, or one outside any TSelectPanel, gets an error box and no lookup.
    if (!panel) {
        ShowMessageBox(localText("sBBM", "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"),
                       toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
        return;
    }
    // The columns of one answer row within the limit, as texts; a scalar is one column.
    const auto columnsOf = [allColumns](const Variant& row) {
        std::vector<std::string> columns;
        if (!row.isArray() || row.dimensions() != 1) {
            columns.push_back(row.isBlank() ? std::string() : row.toText());
            return columns;
        }
        for (std::int32_t i = row.lowBound(); i <= row.highBound(); ++i) {
            // Without allColumns only four columns are kept: for a row with bounds 0..6 the loop
            // stops at i = 4, leaving columns 0 to 3.
            if (!allColumns && i - row.lowBound() > 3)
                break;
            const Variant& cell = row.at(i);
            // Blank or nested-array cells become empty texts, so column positions stay aligned.
            columns.push_back(cell.isBlank() || cell.isArray() ? std::string() : cell.toText());
        }
        return columns;
    };
    // Joins the columns with the panel's discard() text between them and nothing before the first.
    const auto joined = [panel](const std::vector<std::string>& columns) {
        std::string text;
        for (std::size_t i = 0; i < columns.size(); ++i)
            text += (i ? panel->discard() : std::string()) + columns[i];
        return text;
    };
    // A ValueList answer that is not a one-dimensional array adds nothing, and rows that are not
    // arrays are skipped. With useDiscard each row becomes one joined column; otherwise each value
    // gets its own column.
    if (control == panel->ValueList()) {
        const Variant answer = GetLookupData(table, kind, filter, text, true);
        if (!answer.isArray() || answer.dimensions() != 1)
            return;
        for (std::int32_t i = answer.lowBound(); i <= answer.highBound(); ++i) {
            const Variant& row = answer.at(i);
            if (!row.isArray())
                continue;
            if (panel->useDiscard())
                panel->AddRow({joined(columnsOf(row))});
            else
                panel->AddRow(columnsOf(row));
        }
        return;
    }
    if (control != panel->BeginEdit() && control != panel->FinalEdit())
        return;
    const Variant answer = GetLookupData(table, kind, filter, text, false);
    if (answer.isBlank())
        return;
    std::string value;
    // With useDiscard, an answer whose first element is itself an array is read as a list of rows,
    // and only its first row is joined. Any other answer is joined as one row.
    if (panel->useDiscard()) {
        const bool rows = answer.isArray() && answer.dimensions() == 1 && answer.highBound() >= answer.lowBound()
                          && answer.at(answer.lowBound()).isArray();
        value = joined(columnsOf(rows ? answer.at(answer.lowBound()) : answer));
    } else if (answer.isArray()) {
        if (answer.dimensions() != 1 || answer.highBound() < answer.lowBound())
            return;
        const Variant& first = answer.at(answer.lowBound());
        const Variant& cell = first.isArray() && first.dimensions() == 1 && first.highBound() >= first.lowBound()
                                  ? first.at(first.lowBound())
                                  : first;
        value = cell.isBlank() || cell.isArray() ? std::string() : cell.toText();
    } else {
        value = answer.toText();
    }
    setControlText(*control, value);
}

} // namespace corvane::module
