/*
 * TfrmBaseOpt is the option form for jobs handed to the job server. On top of TfrmBaseGene it adds
 * a choice of generation time (queue, real time or a set time), an OK button that either closes
 * the form or keeps it open, notification settings kept as XML, and a periodic-schedule page shown
 * only in periodic mode. Its property table binds the resource names of fields and handlers,
 * ConnectionReady points the connection at the job server, and ListStoredControls appends the
 * option-page controls that a saved scheme records. SetRequiredFields merges required-field lists,
 * so switching the generation mode swaps the schedule fields without losing required fields on
 * other pages.
 */
#include "module/options/base_opt.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/f2_button.h"
#include "module/controls/gspeed_button.h"
#include "module/controls/kw_edit.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_radio_group.h"
#include "module/controls/kw_spin_edit.h"
#include "module/controls/select_panel.h"
#include "module/edition/edition.h"
#include "module/framework/control_access.h"
#include "module/framework/gene_condition.h"
#include "module/framework/late_bound.h"
#include "module/options/notify_form.h"
#include "platform/system_info.h"

#include "appserver/client/server_connection.h"

#include "toolkit/bit_btn.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/mask_edit.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/radio_button.h"
#include "toolkit/speed_button.h"
#include "toolkit/spin_edit.h"
#include "toolkit/tab_sheet.h"
#include "platform/text.h"

#include <corvane/dispatch.h>

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

// Set on every connection in ConnectionReady.
constexpr const char* JobServerName = "ReportCounterS.dmReportCounter";

// btnOk's two pictures: a check mark, with a door arrow when the form closes after OK.
QImage okGlyph(bool closes)
{
    // Drawn only when the button got no glyph of its own (see created). The check mark is the same
    // in both pictures; the closing variant adds a red arrow, the other a blue circle.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(5.5, 12), QPointF(12, 3)}));
    painter.setPen(QPen(closes ? QColor(160, 0, 0) : QColor(0, 0, 160), 1.4));
    if (closes) {
        painter.drawLine(QPointF(10, 13.5), QPointF(15, 13.5));
        painter.drawLine(QPointF(13, 11.5), QPointF(15, 13.5));
        painter.drawLine(QPointF(13, 15.5), QPointF(15, 13.5));
    } else {
        painter.drawEllipse(QRectF(10.5, 10.5, 4.5, 4.5));
    }
    return image;
}

QImage arrowGlyph()
{
    // The triangle's corners (0,0), (7,0) and (3,4) point down, and the bottom-left pixel (0,3)
    // lies outside it, so that pixel keeps the fill colour.
    QImage image(7, 4, QImage::Format_ARGB32);
    // The bottom-left pixel names the transparent colour: it must not be the arrow's.
    image.fill(QColor(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(3, 4)}));
    return image;
}

// Windowed children in tab order (the tab-order list of the old toolkit).
std::vector<Control*> tabOrdered(Control& parent)
{
    std::vector<Control*> children;
    // Non-windowed children are left out. stable_sort keeps their listed order when tab orders are
    // equal.
    for (Control* child : parent.controls())
        if (child->isWindowed())
            children.push_back(child);
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder() < b->tabOrder(); });
    return children;
}

std::string storedProperty(Control& control)
{
    // Memos store nothing, and the test runs before the edit test so a memo is caught first.
    if (dynamic_cast<toolkit::Memo*>(&control))
        return {};
    if (dynamic_cast<toolkit::Edit*>(&control) || dynamic_cast<toolkit::SpinEdit*>(&control))
        return ".text";
    // The suffix is appended to the control's name, giving entries such as "cboDay1.itemindex;".
    if (dynamic_cast<toolkit::ComboBox*>(&control))
        return ".itemindex";
    // The buttons of a TKwRadioGroup are stored through the group's ItemIndex.
    const bool standardRadio = dynamic_cast<toolkit::RadioButton*>(&control) && !dynamic_cast<TKwRadioButton*>(&control);
    if (dynamic_cast<toolkit::CheckBox*>(&control) || dynamic_cast<TBitCheckBox*>(&control) || standardRadio)
        return ".checked";
    if (dynamic_cast<TSelectPanel*>(&control))
        return ".style";
    if (dynamic_cast<TKwRadioGroup*>(&control))
        return ".itemindex";
    // Buttons, labels and the like store nothing, but ListStoredControls still descends into their
    // children.
    return {};
}

} // namespace

TfrmBaseOpt::TfrmBaseOpt(Component* owner)
    : TfrmBaseGene(owner)
{
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

const toolkit::PropertyTable& TfrmBaseOpt::properties()
{
    // Extends TfrmBaseGene's table with the names that form resources use for this form's handlers
    // and fields.
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmBaseOpt", TfrmBaseGene::properties())
        .handler("FormShow", &TfrmBaseOpt::FormShow)
        .handler("btnOkClick", &TfrmBaseOpt::btnOkClick)
        .handler("btnCancelClick", &TfrmBaseOpt::btnCancelClick)
        .handler("rdoQueueClick", &TfrmBaseOpt::rdoQueueClick)
        .handler("rdoExceptTimeClick", &TfrmBaseOpt::rdoExceptTimeClick)
        .handler("btnPeriodClick", &TfrmBaseOpt::btnPeriodClick)
        .handler("btnSpdClick", &TfrmBaseOpt::btnSpdClick)
        .handler("miOKExitClick", &TfrmBaseOpt::miOKExitClick)
        .handler("miOKNoExitClick", &TfrmBaseOpt::miOKNoExitClick)
        .handler("chkNotifyClick", &TfrmBaseOpt::chkNotifyClick)
        .handler("btnNotifyClick", &TfrmBaseOpt::btnNotifyClick)
        .field("grpGenTime", &TfrmBaseOpt::grpGenTime)
        .field("rdoRealTime", &TfrmBaseOpt::rdoRealTime)
        .field("rdoQueue", &TfrmBaseOpt::rdoQueue)
        .field("rdoExceptTime", &TfrmBaseOpt::rdoExceptTime)
        .field("pnlTime", &TfrmBaseOpt::pnlTime)
        .field("edDate", &TfrmBaseOpt::edDate)
        .field("btnDate", &TfrmBaseOpt::btnDate)
        .field("edHour", &TfrmBaseOpt::edHour)
        .field("edMin", &TfrmBaseOpt::edMin)
        .field("edSec", &TfrmBaseOpt::edSec)
        .field("lblHour", &TfrmBaseOpt::lblHour)
        .field("lblMin", &TfrmBaseOpt::lblMin)
        .field("lblSec", &TfrmBaseOpt::lblSec)
        .field("chkNotify", &TfrmBaseOpt::chkNotify)
        .field("chkAlarmMessage", &TfrmBaseOpt::chkAlarmMessage)
        .field("chkAlarmBBCall", &TfrmBaseOpt::chkAlarmBBCall)
        .field("btnNotify", &TfrmBaseOpt::btnNotify)
        .field("btnPeriod", &TfrmBaseOpt::btnPeriod)
        .field("btnSpd", &TfrmBaseOpt::btnSpd)
        .field("pmOKExit", &TfrmBaseOpt::pmOKExit)
        .field("miOKExit", &TfrmBaseOpt::miOKExit)
        .field("miOKNoExit", &TfrmBaseOpt::miOKNoExit)
        .field("btnOK01", &TfrmBaseOpt::btnOK01)
        .field("btnOK02", &TfrmBaseOpt::btnOK02)
        .handler("rdoEverydayClick", &TfrmBaseOpt::rdoEverydayClick)
        .handler("rdoEveryWeekClick", &TfrmBaseOpt::rdoEveryWeekClick)
        .handler("rdoEveryMonthClick", &TfrmBaseOpt::rdoEveryMonthClick)
        .handler("rdomonth_1Click", &TfrmBaseOpt::rdomonth_1Click)
        .handler("rdomonth_2Click", &TfrmBaseOpt::rdomonth_2Click)
        .handler("rbEveryHourClick", &TfrmBaseOpt::rbEveryHourClick)
        .handler("rbCycleRang_1Click", &TfrmBaseOpt::rbCycleRang_1Click)
        .handler("rbCycleRang_2Click", &TfrmBaseOpt::rbCycleRang_2Click)
        .handler("rbCycleRang_3Click", &TfrmBaseOpt::rbCycleRang_3Click)
        .handler("meCycleRang_2Change", &TfrmBaseOpt::meCycleRang_2Change)
        .handler("meEndDateChange", &TfrmBaseOpt::meEndDateChange)
        .handler("meEndDateExit", &TfrmBaseOpt::meEndDateExit)
        .handler("CountExit", &TfrmBaseOpt::CountExit)
        .handler("meMonth_DExit", &TfrmBaseOpt::meMonth_DExit)
        .handler("ZeroExit", &TfrmBaseOpt::ZeroExit)
        .handler("edEveryHourExit", &TfrmBaseOpt::edEveryHourExit)
        .handler("edEveryHourKeyPress", &TfrmBaseOpt::edEveryHourKeyPress)
        .handler("cboconditionChange", &TfrmBaseOpt::cboconditionChange)
        .handler("spChangeDate_BClick", &TfrmBaseOpt::spChangeDate_BClick)
        .handler("spChangeDate_EClick", &TfrmBaseOpt::spChangeDate_EClick)
        .handler("edChangeDateClick", &TfrmBaseOpt::edChangeDateClick)
        .handler("cboDay_B2Change", &TfrmBaseOpt::cboDay_B2Change)
        .handler("cboDay_E2Change", &TfrmBaseOpt::cboDay_E2Change)
        .handler("cboDay2Change", &TfrmBaseOpt::cboDay2Change)
        .handler("DynamicFieldEnter", &TfrmBaseOpt::DynamicFieldEnter)
        .handler("DynamicFieldChange", &TfrmBaseOpt::DynamicFieldChange)
        .handler("pgOptionChange", &TfrmBaseOpt::pgOptionChange)
        .handler("tsPeriodOptionShow", &TfrmBaseOpt::tsPeriodOptionShow)
        .field("tsPeriodOption", &TfrmBaseOpt::tsPeriodOption)
        .field("sePeriodHour", &TfrmBaseOpt::sePeriodHour)
        .field("sePeriodMin", &TfrmBaseOpt::sePeriodMin)
        .field("gbCycleStyle", &TfrmBaseOpt::gbCycleStyle)
        .field("rdoEveryday", &TfrmBaseOpt::rdoEveryday)
        .field("rdoEveryWeek", &TfrmBaseOpt::rdoEveryWeek)
        .field("rdoEveryMonth", &TfrmBaseOpt::rdoEveryMonth)
        .field("rbEveryHour", &TfrmBaseOpt::rbEveryHour)
        .field("pnDay", &TfrmBaseOpt::pnDay)
        .field("meDay", &TfrmBaseOpt::meDay)
        .field("pnWeek", &TfrmBaseOpt::pnWeek)
        .field("meWeek", &TfrmBaseOpt::meWeek)
        .field("cboDayofWeek", &TfrmBaseOpt::cboDayofWeek)
        .field("pnMonth", &TfrmBaseOpt::pnMonth)
        .field("rdomonth_1", &TfrmBaseOpt::rdomonth_1)
        .field("meMonth_M1", &TfrmBaseOpt::meMonth_M1)
        .field("meMonth_D", &TfrmBaseOpt::meMonth_D)
        .field("rdomonth_2", &TfrmBaseOpt::rdomonth_2)
        .field("meMonth_M2", &TfrmBaseOpt::meMonth_M2)
        .field("cbo1Month_M2", &TfrmBaseOpt::cbo1Month_M2)
        .field("cbo2Month_M2", &TfrmBaseOpt::cbo2Month_M2)
        .field("pnEveryHour", &TfrmBaseOpt::pnEveryHour)
        .field("edEveryHour", &TfrmBaseOpt::edEveryHour)
        .field("gbCycleRang", &TfrmBaseOpt::gbCycleRang)
        .field("lblPeriod11", &TfrmBaseOpt::lblPeriod11)
        .field("meStartDate", &TfrmBaseOpt::meStartDate)
        .field("rbCycleRang_1", &TfrmBaseOpt::rbCycleRang_1)
        .field("rbCycleRang_2", &TfrmBaseOpt::rbCycleRang_2)
        .field("meCycleRang_2", &TfrmBaseOpt::meCycleRang_2)
        .field("rbCycleRang_3", &TfrmBaseOpt::rbCycleRang_3)
        .field("meEndDate", &TfrmBaseOpt::meEndDate)
        .field("gbDynamicFields", &TfrmBaseOpt::gbDynamicFields)
        .field("cbocondition", &TfrmBaseOpt::cbocondition)
        .field("pnSp", &TfrmBaseOpt::pnSp)
        .field("pnEdit", &TfrmBaseOpt::pnEdit)
        .field("spChangeDate_B", &TfrmBaseOpt::spChangeDate_B)
        .field("seDay_B1", &TfrmBaseOpt::seDay_B1)
        .field("cboDay_B1", &TfrmBaseOpt::cboDay_B1)
        .field("cboDay_B2", &TfrmBaseOpt::cboDay_B2)
        .field("seDay_B2", &TfrmBaseOpt::seDay_B2)
        .field("spChangeDate_E", &TfrmBaseOpt::spChangeDate_E)
        .field("seDay_E1", &TfrmBaseOpt::seDay_E1)
        .field("cboDay_E1", &TfrmBaseOpt::cboDay_E1)
        .field("cboDay_E2", &TfrmBaseOpt::cboDay_E2)
        .field("seDay_E2", &TfrmBaseOpt::seDay_E2)
        .field("edChangeDate", &TfrmBaseOpt::edChangeDate)
        .field("seDay1", &TfrmBaseOpt::seDay1)
        .field("cboDay1", &TfrmBaseOpt::cboDay1)
        .field("cboDay2", &TfrmBaseOpt::cboDay2)
        .field("seDay2", &TfrmBaseOpt::seDay2);
    return table;
}

void TfrmBaseOpt::created()
{
    TfrmBaseGene::created();
    // The form starts in "close after OK" mode, which the btnOK02 picture given to btnOk below
    // also shows.
    ExitAfterOk = true;
    if (edDate)
        edDate->setText("");
    // A picture is drawn only when the resource supplied none, so a designed glyph is kept.
    if (btnOK02 && btnOK02->glyph().empty())
        btnOK02->glyph().setImage(okGlyph(true));
    if (btnOK01 && btnOK01->glyph().empty())
        btnOK01->glyph().setImage(okGlyph(false));
    if (btnSpd && btnSpd->glyph().empty())
        btnSpd->glyph().setImage(arrowGlyph());
    // btnOk starts with the picture for closing, to match ExitAfterOk = true.
    setOkGlyph(btnOK02);
    // The period page stays hidden until InitWithParams knows whether the form is in periodic
    // mode.
    showPeriodTab(false);
}

std::vector<std::string> TfrmBaseOpt::resourceParts(std::string_view className) const
{
    // Other class names go to the base. For this class the resource is assembled from parts chosen
    // by edition: an edition with completionNotice and hourlyCycle gives {"TfrmBaseOptNotice",
    // "TfrmBaseOptHourly"}.
    if (!platform::equalsNoCase(className, "TfrmBaseOpt"))
        return TfrmBaseGene::resourceParts(className);
    std::vector<std::string> parts;
    parts.emplace_back(edition().completionNotice ? "TfrmBaseOptNotice" : "TfrmBaseOptAlarm");
    if (edition().hourlyCycle)
        parts.emplace_back("TfrmBaseOptHourly");
    return parts;
}

void TfrmBaseOpt::setOkGlyph(toolkit::BitBtn* source)
{
    // The source is remembered even when btnOk or the source is missing, so the last choice is
    // kept.
    m_okGlyphSource = source;
    if (!btnOk || !source)
        return;
    if (QPushButton* button = btnOk->pushButton()) {
        // An empty glyph gives a null image, and the button's icon is then cleared.
        const QImage image = source->glyph().empty() ? QImage() : source->glyph().maskedImage();
        button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    }
}

void TfrmBaseOpt::placeSpdButton()
{
    if (btnSpd && btnOk) {
        // Placed flush against btnOk's right edge, at btnOk's top and height but with its own
        // width.
        btnSpd->setBounds(btnOk->left() + btnOk->width(), btnOk->top(), btnSpd->width(), btnOk->height());
        btnSpd->setVisible(true);
    }
}

void TfrmBaseOpt::showPeriodTab(bool show)
{
    if (tsPeriodOption)
        tsPeriodOption->setTabVisible(show);
}

bool TfrmBaseOpt::PeriodicMode() const
{
    // btnPeriod works as a toggle: pressed down means periodic mode.
    return btnPeriod && btnPeriod->down();
}

int TfrmBaseOpt::GenerationMode() const
{
    // Returns 0 for queue, 1 for real time and 2 otherwise. Queue wins when several are checked,
    // and none checked also gives 2.
    if (rdoQueue && rdoQueue->checked())
        return 0;
    if (rdoRealTime && rdoRealTime->checked())
        return 1;
    return 2;
}

// Identity, start-up and permissions -----------------------------------------------------------

void TfrmBaseOpt::ConnectionReady(appserver::ServerConnection& connection)
{
    // The server name is set after the base handler has run, so this name is the one left on the
    // connection.
    TfrmBaseGene::ConnectionReady(connection);
    // Every job form talks to the job server object; the program's own server class
    // travels as data (environment entry 8).
    connection.setServerName(JobServerName);
}

void TfrmBaseOpt::InitProgramInfo()
{
    TfrmBaseGene::InitProgramInfo();
    // These three mask edits are the date fields; OpenLookup below fills them with a picked date.
    SetDateFields("edDate,meStartDate,meEndDate");
    EnvCount = 12;
    LookupOptions = 4;
}

bool TfrmBaseOpt::InitWithParams(const Variant& params)
{
    // The base result is returned unchanged. The form's own steps run only on success, but
    // NotifyXml is cleared in both cases.
    const bool result = TfrmBaseGene::InitWithParams(params);
    if (result) {
        if (edDate)
            edDate->setText("");
        LoadPowerInfo();
        // In library mode the form is not shown from here.
        if (!LibraryMode())
            setVisible(true);
        // The period page is visible only when btnPeriod is down at this point.
        showPeriodTab(PeriodicMode());
        PeriodPageFresh = true;
    }
    NotifyXml.clear();
    return result;
}

void TfrmBaseOpt::LoadPowerInfo()
{
    // No permission record: the lookup flags count as "N" and no data scope applies.
    StorePowerInfo(tryInvoke(AppServer, "GetPower", {Variant::arrayOf({DbName, UserID, ProgramCode, ""})})
                       .value_or(Variant()));
}

void TfrmBaseOpt::AfterPowerInfo()
{
    TfrmBaseGene::AfterPowerInfo();
    // The stored-controls list is built after the base has handled the power info.
    ListStoredControls();
    // With nothing to store, for example when the option pages hold only labels and buttons, the
    // condition panel is hidden.
    if (std::string(platform::trimmed(SchemeProperties)).empty() && pnlCondition)
        pnlCondition->setVisible(false);
}

void TfrmBaseOpt::ListStoredControls()
{
    if (!pgOption)
        return;
    std::string list;
    // A recursive lambda that passes itself as self. It lists named windowed controls in tab order
    // and descends into every child, named or not.
    const auto walk = [&](auto& self, Control& parent) -> void {
        for (Control* child : tabOrdered(parent)) {
            if (!child->name().empty()) {
                const std::string suffix = storedProperty(*child);
                if (!suffix.empty())
                    list += child->name() + suffix + ";";
            }
            self(self, *child);
        }
    };
    for (int i = 0; i < pgOption->pageCount(); ++i) {
        toolkit::TabSheet* page = pgOption->page(i);
        // Controls on tsOption2 and on the period page are never recorded in a scheme.
        if (!page || page == tsOption2 || page == tsPeriodOption)
            continue;
        walk(walk, *page);
    }
    // Appended rather than replaced, so entries already in the list stay; the result looks like
    // "edDate.text;chkNotify.checked;".
    SchemeProperties += list;
}

std::string TfrmBaseOpt::GetWorkstationName()
{
    std::string name;
    try {
        // A failure to read the computer name is treated as having no name, which gives "Unknown".
        name = platform::computerName();
    } catch (const std::exception&) {
        name.clear();
    }
    // The name as a 16-byte buffer holds it: at most 15 characters.
    if (name.empty())
        return "Unknown";
    // A 20-character name keeps only its first 15 characters.
    return name.substr(0, 15);
}

std::string TfrmBaseOpt::DefaultNotifyXml(const std::string& userID)
{
    // The user ID is escaped, so quotes or ampersands in it cannot break the ID attribute.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"" + platform::escapeMarkup(userID)
           + "\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
}

// Showing and the system-options page ---------------------------------------------------------

void TfrmBaseOpt::FormShow(Component& sender)
{
    TfrmBaseGene::FormShow(sender);
    // Runs after the base handler, so btnSpd follows btnOk wherever that handler left it.
    placeSpdButton();
}

void TfrmBaseOpt::ArrangeSystemPage()
{
    TfrmBaseGene::ArrangeSystemPage();
    // The client area is raised to at least 340 by 275; a larger size is kept.
    if (clientWidth() < 340)
        setClientWidth(340);
    if (clientHeight() < 275)
        setClientHeight(275);
    // order numbers the controls placed directly on the page. radioOrder below numbers the radios
    // and pnlTime separately, starting from 0.
    int order = 0;
    if (edPrintDate)
        edPrintDate->setTabOrder(order++);
    if (grpGenTime) {
        grpGenTime->setBounds(8, 41, 220, 115);
        grpGenTime->setTabOrder(order++);
    }
    int radioOrder = 0;
    for (auto [radio, top] : {std::pair{rdoRealTime, 12}, std::pair{rdoQueue, 28}, std::pair{rdoExceptTime, 43}}) {
        if (!radio)
            continue;
        radio->setTop(top);
        radio->setTabOrder(radioOrder++);
    }
    if (pnlTime) {
        pnlTime->setBounds(15, 60, 200, 50);
        pnlTime->setTabOrder(radioOrder++);
    }
    if (chkNotify) {
        chkNotify->setLeft(10);
        chkNotify->setTop(162);
        chkNotify->setTabOrder(order++);
    }
    if (btnNotify) {
        btnNotify->setTop(156);
        // UI code page "437" puts the button at 160, every other code page at 108.
        btnNotify->setLeft(UICodePage() == "437" ? 160 : 108);
    }
}

// Required option fields -----------------------------------------------------------------------

std::string TfrmBaseOpt::JoinRequiredParts(const std::vector<std::string>& parts)
{
    // A comma follows each part that is not empty and not last: {"", "x", "edDate"} gives
    // "x,edDate".
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        joined += parts[i];
        if (i + 1 < parts.size() && !parts[i].empty())
            joined += ",";
    }
    return joined;
}

void TfrmBaseOpt::HandOptionFields(const std::string& fieldList)
{
    // The flag tells SetRequiredFields that the call comes from a change of mode. It is reset on
    // both the normal and the exceptional exit.
    OptionFieldsChanging = true;
    try {
        SetRequiredFields(fieldList);
    } catch (...) {
        OptionFieldsChanging = false;
        throw;
    }
    OptionFieldsChanging = false;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& fieldList)
{
    std::string merged = fieldList;
    const std::string previous = RequiredFields();
    if (!previous.empty()) {
        for (const std::string& item : platform::split(previous, ',')) {
            // An entry may be "name;extra". Only the trimmed part before ";" is compared and
            // looked up.
            const std::size_t semicolon = item.find(';');
            const std::string name = std::string(platform::trimmed(item.substr(0, semicolon)));
            if (name.empty())
                continue;
            // A name already present as ",name", or making up the whole list, is not added twice.
            if (merged.find("," + name) != std::string::npos || merged == name)
                continue;
            auto* control = dynamic_cast<Control*>(findComponent(name));
            // Only windowed controls that this form can find are carried over.
            if (!control || !control->isWindowed())
                continue;
            Control* page = control;
            // Climbs to the ancestor that sits directly on pgOption or on the form, so the page
            // that holds the control can be compared.
            while (page->parent() && page->parent() != pgOption && page->parent() != this)
                page = page->parent();
            const bool optionPage = page == tsOption2 || (tsPeriodOption && page == tsPeriodOption);
            // During a mode change, fields from other pages are kept with their ";" part and
            // option-page fields are dropped, so the new list replaces them. Otherwise option-page
            // fields are kept, without their ";" part, so the schedule requirements survive.
            if (OptionFieldsChanging) {
                if (!optionPage)
                    merged += "," + name + (semicolon == std::string::npos ? std::string() : item.substr(semicolon));
            } else if (optionPage) {
                merged += "," + name;
            }
        }
    }
    TfrmBaseGene::SetRequiredFields(merged);
}

// Job-option handlers ---------------------------------------------------------------------------

void TfrmBaseOpt::rdoQueueClick(Component&)
{
    // In queue mode no time is needed, so the time field leaves the required list and the schedule
    // and range parts remain.
    if (pnlTime)
        pnlTime->setEnabled(false);
    RequiredTimeField.clear();
    HandOptionFields(JoinRequiredParts({RequiredScheduleFields, RequiredRangeField, RequiredTimeField}));
}

void TfrmBaseOpt::rdoExceptTimeClick(Component&)
{
    if (pnlTime)
        pnlTime->setEnabled(true);
    // edDate becomes required. In periodic mode the schedule and range fields are required as
    // well; otherwise edDate alone is.
    RequiredTimeField = "edDate";
    if (PeriodicMode())
        HandOptionFields(JoinRequiredParts({RequiredScheduleFields, RequiredRangeField, RequiredTimeField}));
    else
        HandOptionFields(RequiredTimeField);
}

void TfrmBaseOpt::btnSpdClick(Component&)
{
    if (!pmOKExit || !btnOk || !btnOk->widget())
        return;
    // The menu opens at btnOk's bottom-left corner, mapped to screen coordinates.
    const QPoint corner = btnOk->widget()->mapToGlobal(QPoint(0, btnOk->height()));
    pmOKExit->popup(corner.x(), corner.y());
}

void TfrmBaseOpt::miOKExitClick(Component&)
{
    // Choosing a menu item sets the picture and the mode, then presses OK, so one pick both
    // chooses and confirms.
    setOkGlyph(btnOK02);
    ExitAfterOk = true;
    if (btnOk)
        btnOk->click();
}

void TfrmBaseOpt::miOKNoExitClick(Component&)
{
    setOkGlyph(btnOK01);
    ExitAfterOk = false;
    if (btnOk)
        btnOk->click();
}

void TfrmBaseOpt::btnCancelClick(Component& sender)
{
    TfrmBaseGene::btnCancelClick(sender);
    // ResultCode is set after the base cancel handling has run.
    ResultCode = 2;
}

void TfrmBaseOpt::chkNotifyClick(Component&)
{
    const bool on = chkNotify && chkNotify->checked();
    if (btnNotify)
        btnNotify->setEnabled(on);
    // The default XML is created only when notification is switched on with no XML yet, so edited
    // settings survive toggling the box.
    if (on && NotifyXml.empty())
        NotifyXml = DefaultNotifyXml(UserID);
}

void TfrmBaseOpt::btnInsertClick(Component& sender)
{
    TfrmBaseGene::btnInsertClick(sender);
    // Nothing is saved when CheckFailed is set after the base handler has run.
    if (CheckFailed)
        return;
    const Variant answer = AskSchemeName(DateFields(), *this);
    // Element 0 of the answer is the scheme name and element 2 the flag passed to SaveScheme. An
    // empty name saves nothing.
    const std::string name = answer.at(0).toText();
    if (name.empty())
        return;
    SaveScheme(SchemeProperties, name, answer.at(2).toBool());
    // The scheme is already saved at this point, so a failed refresh is reported rather than
    // thrown.
    try {
        RefreshSchemeList();
    } catch (const std::exception& error) {
        ReportServerError(error);
    }
}

void TfrmBaseOpt::btnNotifyClick(Component&)
{
    // The current values go in as fallbacks, so a failed read leaves them as they were.
    PortalEnabled = ReadIntSetting("StartupPortal", PortalEnabled);
    PortalServiceUrl = ReadIntSetting("Portal WS", PortalServiceUrl);
    NotifyXml = ShowNotifyDialog(*this, NotifyXml, PortalEnabled, PortalServiceUrl);
}

std::string TfrmBaseOpt::ReadIntSetting(const std::string& key, const std::string& current)
{
    // The key is one of the module's own constants; the host runs read-only statements only.
    const std::string query = "SELECT MA003 FROM KWTINTMA WHERE MA001='" + key + "' ";
    Variant answer;
    try {
        // A failed query is logged and the current value is kept.
        answer = QueryCounter("SimpleSQL", Variant::arrayOf({query, "MA003"}));
    } catch (const std::exception& error) {
        logLateBoundFailure("GetCounter SIMPLESQL " + key, error.what());
        return current;
    }
    // A one-dimensional, non-empty array is expected; anything else keeps current.
    if (!answer.isArray() || answer.dimensions() != 1 || answer.highBound() < answer.lowBound())
        return current;
    const Variant& row = answer.at(answer.lowBound());
    if (!row.isArray())
        return row.isBlank() ? current : row.toText();
    if (row.dimensions() != 1 || row.highBound() < row.lowBound())
        return current;
    const Variant& field = row.at(row.lowBound());
    return field.isBlank() ? std::string() : field.toText();
}

void TfrmBaseOpt::OpenLookup(int key, Control* control)
{
    TfrmBaseGene::OpenLookup(key, control);
    if (!control)
        return;
    // Only when the lookup was for one of the three date edits: its text is replaced by the date
    // PickDate returns, starting from the text already there.
    for (toolkit::MaskEdit* edit : {edDate, meStartDate, meEndDate})
        if (edit && control == edit)
            edit->setText(PickDate(edit->text(), true));
}

} // namespace corvane::module
