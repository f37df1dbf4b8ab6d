// The scheme area: the list of the user's condition schemes for this program, kept on the
// application server, and saving, opening, deleting and renaming them.
#include "module/framework/base_gene.h"

#include "module/env/codepage_routines.h"
#include "module/env/date_routines.h"
#include "module/framework/control_access.h"
#include "platform/codepage.h"
#include "platform/text.h"

#include "appserver/client/server_connection.h"

#include "toolkit/list_view.h"
#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/tool_button.h"

#include <corvane/datetime.h>
#include <corvane/dispatch.h>

#include <QApplication>
#include <QCursor>

#include <exception>
#include <stdexcept>

namespace corvane::module {

using toolkit::Component;
using toolkit::ListItem;
using toolkit::MsgDlgBtn;
using toolkit::MsgDlgType;
using toolkit::ViewStyle;

namespace {

// Longest scheme name in GBK bytes: ten two-byte Chinese characters or twenty single-byte ones.
constexpr std::size_t MaxSchemeNameBytes = 20;

// The hourglass while the server works; the default cursor again on every way out.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copies are deleted so each override is restored exactly once.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A scheme name's length as the server counts it: bytes in GBK (a Chinese character two).
std::size_t gbkLength(const std::string& text)
{
    // Code page 936 is GBK, where "方案" counts 4 bytes. When the conversion fails, the UTF-8 byte
    // count is used instead.
    const auto gbk = platform::utf8ToCodePage(text, 936);
    return gbk ? gbk->size() : text.size();
}

// A server call that answers an error text: a non-empty one is raised.
void expectNoError(const Variant& answer)
{
    // A blank answer or an empty text means success.
    const std::string text = answer.isBlank() ? std::string() : answer.toText();
    if (!text.empty())
        throw std::runtime_error(text);
}

} // namespace

// Sets up the scheme list's two columns, name and creation time, sorted by text with header clicks
// turned off. Nothing happens without lstCondition.
void TfrmBaseGene::SetUpSchemeList()
{
    if (!lstCondition)
        return;
    lstCondition->columns().clear();
    toolkit::ListColumn* name = lstCondition->columns().addColumn();
    name->setCaption(GetLocalText("TfrmBaseGene", "sProjectName", true, "方案名称"));
    name->setAutoSize(true);
    name->setAlignment(toolkit::Alignment::RightJustify);
    toolkit::ListColumn* created = lstCondition->columns().addColumn();
    created->setCaption(GetLocalText("TfrmBaseGene", "sCreateTime", true, "创建时间"));
    created->setAutoSize(true);
    created->setAlignment(toolkit::Alignment::LeftJustify);
    lstCondition->setSortType(toolkit::SortType::Text);
    lstCondition->setColumnClick(false);
}

// Reloads the list from the application server and returns true, or returns false without a
// dispatch AppServer or a list. LoadTable runs first for this user and program. The pvdConSave
// dataset is then read through m_connection and kept in m_schemes, which schemeRecord and the
// rename search later.
bool TfrmBaseGene::RefreshSchemeList()
{
    if (AppServer.kind() != Variant::Kind::Dispatch || !lstCondition)
        return false;
    BusyCursor busy;
    const ViewStyle style = lstCondition->viewStyle();
    toolkit::ListItems& items = lstCondition->items();
    // The view hears of the rows once, when they are all there; the list stays in list
    // style meanwhile (and stays so when the server fails).
    items.beginUpdate();
    struct EndUpdate {
        toolkit::ListItems& items;
        ~EndUpdate() { items.endUpdate(); }
    } endUpdate{items};
    lstCondition->setViewStyle(ViewStyle::List);
    items.clear();
    invokeMember(AppServer, "LoadTable", {Variant::arrayOf({UserID, ProgramCode})});
    m_schemes = m_connection->readDataSet("pvdConSave");
    const int dateStyle = DateFormatType();
    const std::string separator = DateSeparator();
    for (std::size_t record = 0; record < m_schemes.recordCount(); ++record) {
        const std::string created = m_schemes.value(record, "CREATE_DATE").toText();
        // Names are decoded from database text, and creation dates are shown in the user's date
        // style and separator.
        ListItem* item = items.add(fromDB(m_schemes.value(record, "NCONDITION")).toText(),
                                   {FormatDateByStyle(dateStyle, separator, DateTextToDate(created))});
        item->setImageIndex(0);
    }
    lstCondition->alphaSort();
    // The view style saved on entry is restored once the rows are sorted.
    lstCondition->setViewStyle(style);
    return true;
}

// Saves the current conditions under name through InsertConTable, passing replace on. Returns
// false when SchemeValues fails or the server answers an error; that error is recorded but not
// shown.
bool TfrmBaseGene::SaveScheme(const std::string& properties, const std::string& name, bool replace)
{
    try {
        std::string values;
        if (!SchemeValues(properties, values))
            return false;
        expectNoError(invokeMember(AppServer, "InsertConTable",
                                   {Variant::arrayOf({toDB(Variant(name)), UserID, DateToDateText(currentDateTime()), ProgramCode,
                                                      SchemeProperties, toDB(Variant(values)), replace})}));
        return true;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

// Hook run after each open attempt, whether the load succeeded or not; it does nothing here.
void TfrmBaseGene::AfterSchemeLoaded() { }

// Finds the cached record by encoded name, user and program, matching how the names were stored;
// empty when none matches.
std::optional<std::size_t> TfrmBaseGene::schemeRecord(const std::string& caption) const
{
    return m_schemes.find({toDB(Variant(caption)), Variant(UserID), Variant(ProgramCode)});
}

void TfrmBaseGene::btnInsertClick(Component&)
{
    // Leaving the focused control runs its checks (CheckFailed tells); the job layer
    // then asks for the name and saves.
    if (pnlCondition)
        pnlCondition->setFocus();
}

// Records the error on the form and shows it in an error box.
void TfrmBaseGene::ReportServerError(const std::exception& error)
{
    RecordError(error.what());
    ShowMessageBox(error.what(), MsgDlgType::Error, {MsgDlgBtn::OK});
}

// Loads the selected scheme's stored properties and decoded values. A failed load reports
// "R;200235", which is shown because its number is positive, and AfterSchemeLoaded runs either
// way.
void TfrmBaseGene::btnOpenClick(Component&)
{
    ListItem* item = lstCondition ? lstCondition->selected() : nullptr;
    if (!item)
        return;
    const auto record = schemeRecord(item->caption());
    if (!record)
        return;
    BusyCursor busy;
    const std::string properties = m_schemes.value(*record, "SCONDITION").toText();
    const std::string values = fromDB(m_schemes.value(*record, "VCONDITION")).toText();
    if (!LoadScheme(properties, values))
        ReportMessage("R;200235");
    AfterSchemeLoaded();
}

// Deletes the selected scheme on the server after a Yes answer, then reloads the list. A server
// error is recorded and shown, and the list stays as it was.
void TfrmBaseGene::btnDeleteClick(Component&)
{
    ListItem* item = lstCondition ? lstCondition->selected() : nullptr;
    if (!item)
        return;
    const std::string question = GetLocalText("TfrmBaseGene", "sDeleteProj", true, "确实要删除此方案吗？");
    if (ShowMessageBox(question + item->caption(), MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No})
        != toolkit::ModalResult::Yes)
        return;
    try {
        expectNoError(invokeMember(AppServer, "DeleteConTable",
                                   {Variant::arrayOf({toDB(Variant(item->caption())), UserID, ProgramCode})}));
        RefreshSchemeList();
    } catch (const std::exception& error) {
        ReportServerError(error);
    }
}

// Checks a rename typed in the list. text is both input and output, and every refusal writes the
// old name back into it. The checks run in order: blank, over 20 GBK bytes, taken by another item,
// unchanged.
void TfrmBaseGene::lstConditionEdited(Component&, ListItem* item, std::string& text)
{
    if (!item)
        return;
    const std::string old = item->caption();
    auto refuse = [&](const char* key, const char* defaultText) {
        ShowMessageBox(GetLocalText("TfrmBaseGene", key, true, defaultText), MsgDlgType::Error, {MsgDlgBtn::OK});
        text = old;
    };
    if (platform::trimmed(text).empty())
        return refuse("sProjNameEmpty", "方案名不可空白!");
    if (gbkLength(text) > MaxSchemeNameBytes)
        return refuse("sProjNameError", "方案名长度不可大于20!");
    for (int i = 0; i < lstCondition->items().count(); ++i) {
        const ListItem* other = lstCondition->items().item(i);
        if (other != item && other->caption() == text)
            return refuse("sProjNameExist", "此方案名称已经存在！");
    }
    // An unchanged name passes the checks without a server call.
    if (text == old)
        return;
    try {
        expectNoError(invokeMember(AppServer, "ChangeConName",
                                   {Variant::arrayOf({toDB(Variant(old)), UserID, ProgramCode}),
                                    Variant::arrayOf({toDB(Variant(text)), UserID, ProgramCode})}));
    } catch (const std::exception& error) {
        refuse("sFailedRename", "更改方案名失败!");
        RecordError(error.what());
        return;
    }
    // The cached record gets the new encoded name, so schemeRecord finds it by the caption now
    // shown.
    if (const auto record = schemeRecord(old))
        m_schemes.setValue(*record, "NCONDITION", toDB(Variant(text)));
}

// Maps 0 to 3 onto icon, small icon, list and report style and checks the matching menu item; any
// other index is ignored.
void TfrmBaseGene::setSchemeViewStyle(int index)
{
    static constexpr ViewStyle styles[] = {ViewStyle::Icon, ViewStyle::SmallIcon, ViewStyle::List, ViewStyle::Report};
    toolkit::MenuItem* items[] = {N7, N8, N9, N10};
    if (index < 0 || index > 3)
        return;
    if (lstCondition)
        lstCondition->setViewStyle(styles[index]);
    if (items[index])
        items[index]->setChecked(true);
}

void TfrmBaseGene::N7Click(Component&) { setSchemeViewStyle(0); }
void TfrmBaseGene::N8Click(Component&) { setSchemeViewStyle(1); }
void TfrmBaseGene::N9Click(Component&) { setSchemeViewStyle(2); }
void TfrmBaseGene::N10Click(Component&) { setSchemeViewStyle(3); }

void TfrmBaseGene::ToolButton1Click(Component&)
{
    // The button steps through the styles on its own count, whatever the menu chose.
    m_viewStyleCounter = (m_viewStyleCounter + 1) % 4;
    // After 3 the counter wraps to 0, back to icon style.
    setSchemeViewStyle(m_viewStyleCounter);
}

} // namespace corvane::module
