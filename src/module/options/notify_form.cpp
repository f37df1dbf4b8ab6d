/*
 * Edits a job's notice recipients in a grid. ShowNotifyDialog creates the form, Prepare filters
 * the offered recipient types and sets up the columns, XmlToRecipients fills the rows, and after
 * OK RecipientsToXml gives the edited XML. Prepare must run first: it stores the job form that
 * answers system-user lookups, and it leaves in me01 only the type lines that fills, lookups and
 * width fitting use later. Column 0's edit button and F2 both call LookupRecipient. Arrow down on
 * the last row appends a row, and Ctrl+Delete removes one.
 */
#include "module/options/notify_form.h"

#include "module/framework/base_gene.h"
#include "module/options/portal_user_form.h"
#include "module/options/portal_users.h"

#include "toolkit/bit_btn.h"
#include "toolkit/memo.h"
#include "toolkit/property_table.h"
#include "toolkit/string_grid.h"

#include <QFontMetrics>
#include <QTableWidget>

#include <algorithm>

namespace corvane::module {

namespace {

constexpr int ColumnCount = 8;
// Designed widths in pixels, index for index with ColumnHeaders; fitColumns treats them as
// minimums.
constexpr int ColumnWidths[ColumnCount] = {47, 50, 80, 133, 68, 33, 32, 32};
constexpr const char* ColumnHeaders[ColumnCount] = {"收件人", "姓名", "手机号码", "邮箱地址",
                                                   "类型", "消息", "短信", "邮件"};
// The recipient type drop-down column; the columns from FirstChannelColumn to the end are the
// three Y/N channel checks.
constexpr int TypeColumn = 4;
constexpr int FirstChannelColumn = 5;

} // namespace

TfrmNotify::TfrmNotify(toolkit::Component* owner)
    : TKWForm(owner)
{
}

const toolkit::PropertyTable& TfrmNotify::properties()
{
    // Built once, on the first call: the base form's table plus the fields and handlers under the
    // names the form's resource binds by.
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmNotify", TKWForm::properties())
        .field("grReceive", &TfrmNotify::grReceive)
        .field("me04", &TfrmNotify::me04)
        .field("me01", &TfrmNotify::me01)
        .field("BitBtn1", &TfrmNotify::BitBtn1)
        .field("BitBtn2", &TfrmNotify::BitBtn2)
        .handler("grReceiveEditButtonClick", &TfrmNotify::grReceiveEditButtonClick)
        .handler("grReceiveKeyDown", &TfrmNotify::grReceiveKeyDown);
    return table;
}

void TfrmNotify::Prepare(TfrmBaseGene& jobForm, const std::string& portalEnabled, const std::string& portalServiceUrl)
{
    // Used by lookupSystemUser and for the portal request's user and company; without it the
    // system lookup does nothing and the portal request carries empty IDs.
    m_jobForm = &jobForm;
    // Translated now, not when shown: the type lines the grid offers are the translated ones.
    setTranslateOnShow(false);
    ApplyLanguage(*this, false);
    PortalEnabled = portalEnabled;
    PortalServiceUrl = portalServiceUrl;

    // Portal users only when the portal is on and can be reached; system users otherwise.
    const bool portal = PortalEnabled == "Y" && !PortalServiceUrl.empty();
    std::vector<std::string> kept;
    // Lines starting with '5' stay only with the portal on, the others only with it off, and empty
    // lines are dropped. Example: lines starting 1, 2 and 5 with the portal on keep only the 5
    // line.
    for (const std::string& line : typeLines())
        if (!line.empty() && (line[0] == '5') == portal)
            kept.push_back(line);
    // me01 is overwritten with the kept lines, so typeLines, typeLine and fitColumns see only what
    // this form offers from here on.
    me01->lines().clear();
    for (const std::string& line : kept)
        me01->lines().add(line);

    grReceive->setColCount(ColumnCount);
    grReceive->setColumnEditButton(0, true);
    // The type drop-down offers the same kept lines; the channel cells store "Y" or "N" and are
    // centred.
    grReceive->setColumnPickList(TypeColumn, kept);
    for (int col = FirstChannelColumn; col < ColumnCount; ++col) {
        grReceive->setColumnCheck(col, "Y", "N");
        grReceive->setColAlignment(col, toolkit::Alignment::Center);
    }
    // Header texts come from the language table under keys Cells00 to Cells70, with ColumnHeaders
    // as the fallback.
    for (int col = 0; col < ColumnCount; ++col)
        grReceive->setCell(col, 0,
                           GetLocalText("TfrmNotify", "Cells" + std::to_string(col) + "0", true, ColumnHeaders[col]));
    // Runs after the headers and me01 are final, because it measures both.
    fitColumns();
    // The header of column 0 takes me04's first line as its hint, or no hint when me04 is empty.
    grReceive->setCellHint(0, 0, me04->lines().count() > 0 ? me04->lines().get(0) : std::string());
}

void TfrmNotify::fitColumns()
{
    // The designed widths are minimums: a header, a type line or a mobile number that
    // needs more in the grid's font gets it, as far as the grid's width allows.
    const QFontMetrics metrics(grReceive->table()->font());
    // The text's pixel width in the grid's font, plus a 12-pixel allowance.
    const auto needed = [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) + 12;
    };
    int total = 0;
    std::vector<int> widths(ColumnCount);
    for (int col = 0; col < ColumnCount; ++col) {
        // A column gets the larger of its designed width and its header's width. Column 2 also
        // fits an 11-digit sample number, and the type column fits its longest line plus 20.
        int width = std::max(ColumnWidths[col], needed(grReceive->cell(col, 0)));
        if (col == 2)
            width = std::max(width, needed("13800000000"));
        if (col == TypeColumn)
            for (const std::string& line : typeLines())
                width = std::max(width, needed(line) + 20);
        widths[std::size_t(col)] = width;
        total += width;
    }
    // The room is the viewport's width, or the grid's width less 4 while the viewport has no width
    // yet.
    const int room = grReceive->table()->viewport()->width() > 0 ? grReceive->table()->viewport()->width()
                                                                 : grReceive->width() - 4;
    // Overflow is taken back only from column 3, and never below its designed 133. Example: its
    // header needs 160, the total is 502 and the room 490, so it ends at 148. If other columns
    // caused the overflow, it stays at 133 and the grid still overflows.
    if (total > room)
        widths[3] = std::max(ColumnWidths[3], widths[3] - (total - room));
    for (int col = 0; col < ColumnCount; ++col)
        grReceive->setColWidth(col, widths[std::size_t(col)]);
}

std::vector<std::string> TfrmNotify::typeLines() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < me01->lines().count(); ++i)
        lines.push_back(me01->lines().get(i));
    return lines;
}

std::string TfrmNotify::typeLine() const
{
    const auto lines = typeLines();
    // The first offered line, or empty when none is offered.
    return lines.empty() ? std::string() : lines.front();
}

void TfrmNotify::setDataRows(int rows)
{
    // One extra row for the header, so setDataRows(2) gives rows 0 to 2. Column 0 of every data
    // row gets me04's first line as its hint.
    grReceive->setRowCount(rows + 1);
    const std::string hint = me04->lines().count() > 0 ? me04->lines().get(0) : std::string();
    for (int row = 1; row <= rows; ++row)
        grReceive->setCellHint(0, row, hint);
}

void TfrmNotify::grReceiveEditButtonClick(toolkit::Component&, int, int)
{
    LookupRecipient();
}

void TfrmNotify::grReceiveKeyDown(toolkit::Component&, int& key, toolkit::ShiftState shift)
{
    const int row = grReceive->row();
    // Down on the last row commits the edit, adds one data row and moves onto it. Passing rowCount
    // adds one, because n data rows make n + 1 rows. Setting key to 0 keeps the grid from handling
    // the key as well.
    if (key == toolkit::Key::Down && shift.empty() && row == grReceive->rowCount() - 1) {
        grReceive->endEdit();
        setDataRows(grReceive->rowCount());
        grReceive->setRow(row + 1);
        key = 0;
    } else if (key == toolkit::Key::Delete && shift.has(toolkit::Shift::Ctrl)) {
        // Ctrl+Delete commits any edit before it removes the current row.
        grReceive->endEdit();
        grReceive->deleteRow(row);
        key = 0;
    } else if (key == toolkit::Key::F2) {
        LookupRecipient();
        key = 0;
    }
}

void TfrmNotify::LookupRecipient()
{
    const int row = grReceive->row();
    // Acts only in an editable grid, with the current cell in column 0 of a data row; anywhere
    // else the call does nothing.
    if (!grReceive->options().has(toolkit::GridOption::Editing) || grReceive->col() != 0 || row < 1)
        return;
    // A cell being edited would write its text over the lookup's.
    grReceive->endEdit();
    // PortalEnabled alone chooses here. FetchPortalUsers returns empty when the address is empty,
    // and the row then stays unchanged.
    if (PortalEnabled == "Y")
        lookupPortalUser(row);
    else
        lookupSystemUser(row);
}

void TfrmNotify::lookupSystemUser(int row)
{
    if (!m_jobForm)
        return;
    const Variant answer = m_jobForm->GetLookupData("KWTMA", "04", Variant(), grReceive->cell(0, row), false);
    // Nothing is filled unless the answer is a non-empty one-dimensional array.
    if (!answer.isArray() || answer.dimensions() != 1 || answer.highBound() < answer.lowBound())
        return;
    const Variant& first = answer.at(answer.lowBound());
    // The answer is either a list of records, whose first one is used, or a single record.
    const Variant& record = first.isArray() ? first : answer;
    // Elements 0 to 3 of the record go to columns 0 to 3; a blank or missing element clears its
    // cell.
    for (int col = 0; col < 4; ++col) {
        const std::int32_t at = record.lowBound() + col;
        grReceive->setCell(col, row, at <= record.highBound() && !record.at(at).isBlank() ? record.at(at).toText() : "");
    }
    // A picked recipient gets the offered type and the first channel checked; the other channel
    // cells keep their values.
    grReceive->setCell(TypeColumn, row, typeLine());
    grReceive->setCell(FirstChannelColumn, row, "Y");
}

void TfrmNotify::lookupPortalUser(int row)
{
    // The request runs as the job form's user and company, or with empty values when no job form
    // is set.
    const std::string answer = FetchPortalUsers(PortalServiceUrl, m_jobForm ? m_jobForm->UserID : std::string(),
                                                m_jobForm ? m_jobForm->CompanyID : std::string(), UICodePage());
    if (answer.empty())
        return;
    // An empty answer, or a dialog closed without a pick, leaves the row unchanged. Otherwise code
    // and name fill columns 0 and 1, and mobile and mail keep their values.
    const auto picked = PickPortalUser(PortalUsersOf(answer), this);
    if (!picked)
        return;
    grReceive->setCell(0, row, picked->code);
    grReceive->setCell(1, row, picked->name);
    grReceive->setCell(TypeColumn, row, typeLine());
    grReceive->setCell(FirstChannelColumn, row, "Y");
}

std::string ShowNotifyDialog(TfrmBaseGene& owner, const std::string& xml, const std::string& portalEnabled,
                             const std::string& portalServiceUrl)
{
    // Without an owner: its resource binds its own handlers (the owner chain's top form
    // would be asked for them). It is freed here whatever happens.
    auto* dialog = toolkit::Form::create<TfrmNotify>();
    // The given XML is returned unchanged unless the dialog closes with OK.
    std::string result = xml;
    try {
        dialog->Prepare(owner, portalEnabled, portalServiceUrl);
        dialog->XmlToRecipients(xml);
        if (dialog->showModal() == toolkit::ModalResult::Ok)
            result = dialog->RecipientsToXml();
    } catch (...) {
        dialog->free();
        throw;
    }
    dialog->free();
    return result;
}

} // namespace corvane::module
