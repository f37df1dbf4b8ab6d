// Date fields and required fields: masks and storage forms of dates in the company's
// format, the handlers that replace the controls' own, and the required-field check.
#include "module/framework/base_gene.h"

#include "module/edition/edition.h"
#include "module/framework/control_access.h"
#include "module/env/date_routines.h"
#include "module/env/text_routines.h"

#include "toolkit/edit.h"
#include "toolkit/mask_edit.h"
#include "toolkit/page_control.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_sheet.h"
#include "platform/text.h"

#include <exception>
#include <functional>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;
using Handler = toolkit::Event<void(Component&)>;

namespace {

constexpr toolkit::Color RequiredColor = toolkit::Color(0x00AFFFFF);

// Type 4 gives 2 year digits, type 5 gives 3, and every other type gives 4.
int yearDigits(int type)
{
    return type == 4 ? 2 : type == 5 ? 3 : 4;
}

// A missing part, a part that is not an integer, or one outside ±1000000 gives no value. The
// callers then return the text unchanged.
std::optional<int> part(const std::vector<std::string>& parts, std::size_t i)
{
    if (i >= parts.size())
        return std::nullopt;
    const auto value = platform::parseInteger(std::string(platform::trimmed(parts[i])));
    if (!value || *value < -1000000 || *value > 1000000)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::string twoDigits(int n)
{
    std::string text = std::to_string(n);
    // Pads one digit to two, so 5 becomes "05". Negative or larger numbers are left as they are.
    return text.size() < 2 ? "0" + text : text;
}

// The colour recorded for a control, as a text (the colour list keeps texts).
std::string colorText(toolkit::Color color)
{
    return std::to_string(static_cast<std::int32_t>(color));
}

} // namespace

// Types 2 and 3 put the year last; the other types put it first. With type 1 and "/" the mask is
// "9999/99/99;1; ". With type 2 it is "99/99/9999;1; ".
std::string TfrmBaseGene::DateMask() const
{
    const int type = DateFormatType();
    const std::string s = DateSeparator();
    const std::string y(static_cast<std::size_t>(yearDigits(type)), '9');
    return (type == 2 || type == 3 ? "99" + s + "99" + s + y : y + s + "99" + s + "99") + ";1; ";
}

std::string TfrmBaseGene::YearMonthMask() const
{
    const int type = DateFormatType();
    const std::string s = DateSeparator();
    const std::string y(static_cast<std::size_t>(yearDigits(type)), '9');
    return (type == 2 || type == 3 ? "99" + s + y : y + s + "99") + ";1; ";
}

// Blank templates follow the mask layout with spaces in place of digits. For type 1 and "/" the
// result is "    /  /  ".
std::string TfrmBaseGene::BlankDate() const
{
    const int type = DateFormatType();
    const std::string s = DateSeparator();
    const std::string b(static_cast<std::size_t>(yearDigits(type)), ' ');
    return type == 2 || type == 3 ? "  " + s + "  " + s + b : b + s + "  " + s + "  ";
}

std::string TfrmBaseGene::BlankYearMonth() const
{
    const int type = DateFormatType();
    const std::string s = DateSeparator();
    const std::string b(static_cast<std::size_t>(yearDigits(type)), ' ');
    return type == 2 || type == 3 ? "  " + s + b : b + s + "  ";
}

// Gives year, then month and day each at least two digits. An empty or blank template text gives
// "". An unknown format type gives "". Text that cannot be split into three numbers is returned as
// it came.
std::string TfrmBaseGene::ToStorageDate(const std::string& text) const
{
    try {
        const std::string trimmed = std::string(platform::trimmed(text));
        if (trimmed.empty() || trimmed == std::string(platform::trimmed(BlankDate())))
            return {};
        const std::vector<std::string> parts = platform::split(trimmed, DateSeparator()[0]);
        const auto p1 = part(parts, 0), p2 = part(parts, 1), p3 = part(parts, 2);
        if (!p1 || !p2 || !p3)
            return text;
        int year = 0, month = 0, day = 0;
        switch (DateFormatType()) {
        case 1: year = *p1, month = *p2, day = *p3; break;
        case 2: year = *p3, month = *p1, day = *p2; break;
        case 3: year = *p3, month = *p2, day = *p1; break;
        case 4:
        // Types 4 and 5 add 1911 to the first part. A first part of 100 gives year 2011.
        case 5: year = *p1 + 1911, month = *p2, day = *p3; break;
        default: return {};
        }
        return std::to_string(year) + twoDigits(month) + twoDigits(day);
    } catch (const std::exception&) {
        return text;
    }
}

// Gives year then month. A zero part counts as a failure and returns the input text. Types 2 and 3
// both read the month first.
std::string TfrmBaseGene::ToStorageYearMonth(const std::string& text) const
{
    try {
        const std::string trimmed = std::string(platform::trimmed(text));
        if (trimmed.empty() || trimmed == std::string(platform::trimmed(BlankYearMonth())))
            return {};
        const std::vector<std::string> parts = platform::split(trimmed, DateSeparator()[0]);
        const auto p1 = part(parts, 0), p2 = part(parts, 1);
        if (!p1 || !p2 || *p1 == 0 || *p2 == 0)
            return text;
        int year = 0, month = 0;
        switch (DateFormatType()) {
        case 1: year = *p1, month = *p2; break;
        case 2:
        case 3: year = *p2, month = *p1; break;
        case 4:
        case 5: year = *p1 + 1911, month = *p2; break;
        default: return {};
        }
        return std::to_string(year) + twoDigits(month);
    } catch (const std::exception&) {
        return text;
    }
}

std::string TfrmBaseGene::DisplayDate(const std::string& stored) const
{
    return FormatDateByStyle(DateFormatType(), DateSeparator(), DateTextToDate(stored));
}

std::string TfrmBaseGene::DisplayYearMonth(const std::string& stored) const
{
    // A six-character year-month gets "01" appended so that DateTextToDate receives a full date.
    const std::string full = stored.size() == 6 ? stored + "01" : stored;
    return FormatYearMonthByStyle(DateFormatType(), DateSeparator(), DateTextToDate(full));
}

// Hooking --------------------------------------------------------------------------------------

void TfrmBaseGene::SetDateFields(const std::string& list)
{
    // An unchanged list does nothing. Otherwise the old hooks are removed first, so the saved
    // handlers are restored before the list changes.
    std::string fields = std::string(platform::trimmed(list));
    if (fields == m_dateFields)
        return;
    if (!m_dateFields.empty())
        hookDateFields(false);
    // When the new list lacks "edPrintDate" and an old list exists, the old names are appended.
    // They are hooked again with the new ones.
    if (!inListText(fields, "edPrintDate") && !m_dateFields.empty())
        fields += "," + m_dateFields;
    m_dateFields = fields;
    hookDateFields(true);
}

void TfrmBaseGene::hookDateFields(bool hook)
{
    for (const std::string& item : platform::split(m_dateFields, ',')) {
        auto* control = dynamic_cast<Control*>(findComponent(std::string(platform::trimmed(item))));
        if (!control)
            continue;
        const std::string enterKey = control->name() + ".OnEnter";
        const std::string exitKey = control->name() + ".OnExit";
        if (hook) {
            // try_emplace keeps the first handler saved under a key. Hooking twice therefore never
            // records the replacement handler as the original.
            m_savedHandlers.try_emplace(enterKey, control->onEnter);
            m_savedHandlers.try_emplace(exitKey, control->onExit);
            control->onEnter = OnDateFieldEnter;
            control->onExit = OnDateFieldExit;
            if (isSelectPanel(*control)) {
                static const char* const dateTypes[] = {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY",
                                                        "dt_YYMMDD", "dt_YYYMMDD"};
                const int type = DateFormatType();
                try {
                    toolkit::setPropertyText(*control, "ValueType", "vt_Date");
                    toolkit::setPropertyText(*control, "DateSign", DateSeparator().substr(0, 1));
                    // Format types outside 1 to 5 use the first entry of dateTypes.
                    toolkit::setPropertyText(*control, "DateType", dateTypes[type >= 1 && type <= 5 ? type : 0]);
                } catch (const std::exception&) {
                    // a panel without these settings keeps its own
                }
            }
        } else {
            auto enter = m_savedHandlers.find(enterKey);
            // Unhooking puts back the saved handler, or an empty one if none was saved. It then
            // drops both keys.
            control->onEnter = enter != m_savedHandlers.end() ? enter->second : Handler();
            auto exit = m_savedHandlers.find(exitKey);
            control->onExit = exit != m_savedHandlers.end() ? exit->second : Handler();
            m_savedHandlers.erase(enterKey);
            m_savedHandlers.erase(exitKey);
        }
    }
}

void TfrmBaseGene::DateFieldEnter(Component& sender)
{
    // The control's own OnEnter handler runs only when DateCheck passes. CheckFailed keeps the
    // result for other callers such as pgOptionChanging.
    CheckFailed = false;
    auto* control = dynamic_cast<Control*>(&sender);
    if (!control)
        return;
    if (inListText(m_dateFields, control->name()))
        CheckFailed = !DateCheck(*control, true);
    else if (inListText(m_yearMonthFields, control->name()))
        CheckFailed = !DateCheck(*control, true, true);
    if (!CheckFailed)
        if (auto saved = m_savedHandlers.find(control->name() + ".OnEnter"); saved != m_savedHandlers.end())
            saved->second(sender);
}

void TfrmBaseGene::DateFieldExit(Component& sender)
{
    // When cancelFocused() is true the exit check is skipped, and CheckFailed keeps its last
    // value.
    if (cancelFocused())
        return;
    CheckFailed = false;
    auto* control = dynamic_cast<Control*>(&sender);
    if (!control)
        return;
    if (inListText(m_dateFields, control->name()))
        CheckFailed = !DateCheck(*control, false);
    else if (inListText(m_yearMonthFields, control->name()))
        CheckFailed = !DateCheck(*control, false, true);
    if (!CheckFailed)
        if (auto saved = m_savedHandlers.find(control->name() + ".OnExit"); saved != m_savedHandlers.end())
            saved->second(sender);
}

bool TfrmBaseGene::DateCheck(Control& control, bool entering, bool yearMonth)
{
    // On exit, checked holds the inputs to validate: both edits of a panel, or the edit itself.
    std::vector<Control*> checked;
    const bool panel = isSelectPanel(control);
    if (panel) {
        if (entering) {
            try {
                toolkit::setPropertyText(control, "EditMask", yearMonth ? YearMonthMask() : DateMask());
            } catch (const std::exception&) {
            }
            // Entering a panel only sets its mask and always passes.
            return true;
        }
        for (const char* name : {"BeginEdit", "FinalEdit"})
            if (Control* part = panelPart(control, name))
                checked.push_back(part);
    } else if (dynamic_cast<toolkit::Edit*>(&control)) {
        checked.push_back(&control);
    } else {
        // Any other control type shows an error message and fails the check.
        const std::string text = yearMonth ? localText("sYMPramError", "判断年月的函数第一个参数错误, 只能传下列三种物件:")
                                           : localText("sDatePramError", "判断日期的函数第一个参数错误, 只能传下列三种物件:");
        ShowMessageBox(text + "\rTSelectPanel, TMaskedit, TEdit", toolkit::MsgDlgType::Custom, {toolkit::MsgDlgBtn::OK});
        return false;
    }
    if (entering) {
        // A MaskEdit gets the mask. Otherwise a plain Edit gets the blank template text.
        if (auto* masked = dynamic_cast<toolkit::MaskEdit*>(&control))
            masked->setEditMask(yearMonth ? YearMonthMask() : DateMask());
        else if (auto* edit = dynamic_cast<toolkit::Edit*>(&control))
            edit->setText(yearMonth ? BlankYearMonth() : BlankDate());
        return true;
    }
    Control* marked = nullptr;
    for (Control* c : checked) {
        const std::string text = controlText(*c).value_or("");
        std::string stored = yearMonth ? ToStorageYearMonth(text) : ToStorageDate(text);
        // Empty inputs pass. A year-month gets "01" so it is tested as a full eight-character
        // date.
        if (stored.empty())
            continue;
        if (yearMonth)
            stored += "01";
        // Without the validity test a date need only exist: years before 1753 pass.
        const bool valid = stored.size() == 8 && DateTextToDate(stored) != 0
                           && (!edition().dateValidityTest || IsValidDateText(stored));
        // Only the first invalid input is marked. It gets the focus after the single error
        // message.
        if (!valid && !marked)
            marked = c;
    }
    if (!marked)
        return true;
    ReportMessage("E;000005");
    marked->setFocus();
    return false;
}

// Required fields ----------------------------------------------------------------------------

void TfrmBaseGene::recordColors()
{
    m_colors.clear();
    // The walk recurses through windowed containers. Leaf controls that have a Color property are
    // keyed "name=". Select panel parts are keyed "name.edBegin=", "name.edFinal=" or
    // "name.ListBox=".
    std::function<void(Control&)> record = [&](Control& parent) {
        for (Control* c : parent.controls()) {
            if (!c->isWindowed())
                continue;
            if (isSelectPanel(*c)) {
                for (auto [suffix, part] : {std::pair{".edBegin=", "BeginEdit"}, std::pair{".edFinal=", "FinalEdit"},
                                            std::pair{".ListBox=", "ValueList"}})
                    if (Control* inner = panelPart(*c, part))
                        m_colors[c->name() + suffix] = colorText(inner->color());
                continue;
            }
            // A TSpinEdit is recorded as a leaf even though it has child controls.
            if (c->controls().empty() || c->inheritsFrom("TSpinEdit")) {
                if (toolkit::findProperty(*c, "Color") && !c->name().empty())
                    m_colors[c->name() + "="] = colorText(c->color());
            } else {
                record(*c);
            }
        }
    };
    record(*this);
}

std::string TfrmBaseGene::requiredHookKey(const std::string& name) const
{
    return name + ".OnClick";
}

void TfrmBaseGene::restoreRequiredHooks()
{
    for (const auto& [key, color] : m_colors) {
        const std::size_t dot = key.find('.');
        // A key without a dot loses its trailing '=' to give the name. A panel key keeps the text
        // before the dot, and the part name between the dot and the '='.
        const std::string name = key.substr(0, std::min(dot, key.size() - 1));
        auto* control = dynamic_cast<Control*>(findComponent(name));
        if (!control)
            continue;
        Control* target = control;
        if (dot != std::string::npos) {
            const std::string part = key.substr(dot + 1, key.size() - dot - 2);
            target = panelPart(*control, part == "edBegin" ? "BeginEdit" : part == "edFinal" ? "FinalEdit" : "ValueList");
        }
        // Colours are written back from the recorded texts first. The button handlers are restored
        // only if the required hooks are in place.
        if (target)
            target->setColor(toolkit::Color(static_cast<std::int32_t>(std::stol(color))));
    }
    if (!m_requiredHooked)
        return;
    for (const char* name : {"btnOk", "btnQuery", "btnDesign", "btnPeriod"}) {
        auto* control = dynamic_cast<Control*>(findComponent(name));
        auto saved = m_savedHandlers.find(requiredHookKey(name));
        if (control && saved != m_savedHandlers.end()) {
            control->onClick = saved->second;
            m_savedHandlers.erase(saved);
        }
    }
    m_requiredHooked = false;
}

void TfrmBaseGene::SetRequiredFields(const std::string& fieldList)
{
    // The earlier colours and button handlers are restored before the new list is applied.
    if (!m_requiredSpec.empty() || m_requiredHooked)
        restoreRequiredHooks();
    m_requiredSpec = std::string(platform::trimmed(fieldList));
    bool any = false;
    for (const std::string& item : platform::split(m_requiredSpec, ',')) {
        // Items are separated by ',' and each item is "name;second;part". Part 1 colours the begin
        // edit, 2 the final edit, 3 the value list, and 0 or any other number colours all three.
        const std::vector<std::string> fields = platform::split(item, ';');
        const std::string name = std::string(platform::trimmed(fields[0]));
        int partNo = fields.size() > 2 ? static_cast<int>(platform::parseInteger(std::string(platform::trimmed(fields[2]))).value_or(0)) : 0;
        if (partNo < 0 || partNo > 3)
            partNo = 0;
        auto* control = name.empty() ? nullptr : dynamic_cast<Control*>(findComponent(name));
        if (!control)
            continue;
        any = true;
        if (isSelectPanel(*control)) {
            if (partNo == 0 || partNo == 1)
                if (Control* c = panelPart(*control, "BeginEdit"))
                    c->setColor(RequiredColor);
            if (partNo == 0 || partNo == 2)
                if (Control* c = panelPart(*control, "FinalEdit"))
                    c->setColor(RequiredColor);
            if (partNo == 0 || partNo == 3)
                if (Control* c = panelPart(*control, "ValueList"))
                    c->setColor(RequiredColor);
        } else if (toolkit::findProperty(*control, "Color")) {
            control->setColor(RequiredColor);
        }
    }
    // The buttons are hooked only when at least one named control exists and the hooks are not
    // already in place.
    if (!any || m_requiredHooked)
        return;
    for (const char* name : {"btnOk", "btnQuery", "btnDesign", "btnPeriod"}) {
        auto* control = dynamic_cast<Control*>(findComponent(name));
        if (!control)
            continue;
        m_savedHandlers.try_emplace(requiredHookKey(name), control->onClick);
        control->onClick = OnRequiredExit;
    }
    m_requiredHooked = true;
}

void TfrmBaseGene::RequiredExit(Component& sender)
{
    CheckFailed = false;
    auto* period = dynamic_cast<toolkit::SpeedButton*>(findComponent("btnPeriod"));
    Control* periodControl = dynamic_cast<Control*>(findComponent("btnPeriod"));
    const bool isOk = &sender == btnOk;
    const bool isQueryOrDesign = platform::equalsNoCase(sender.name(), "btnQuery") || platform::equalsNoCase(sender.name(), "btnDesign");
    // The required check runs for OK, Query or Design. For the Period button it runs only while
    // the button is down.
    bool run = isOk || isQueryOrDesign;
    if (periodControl && &sender == periodControl && period && period->down())
        run = true;
    if (run)
        CheckFailed = CheckRequired(m_requiredSpec);
    auto saved = m_savedHandlers.find(requiredHookKey(sender.name()));
    if (periodControl) {
        if (CheckFailed) {
            // When the check fails and a last page exists that is not the active one, the Period
            // button is raised and the last page's tab is hidden. The button's own handler is then
            // not called.
            if (pgOption && pgOption->pageCount() > 0 && pgOption->activePageIndex() != pgOption->pageCount() - 1) {
                if (period)
                    period->setDown(false);
                pgOption->page(pgOption->pageCount() - 1)->setTabVisible(false);
            }
            return;
        }
    } else if (CheckFailed) {
        return;
    }
    // The original click handler runs only when the check passed or was not run.
    if (saved != m_savedHandlers.end())
        saved->second(sender);
}

namespace {

// An input is blank when its text, trimmed, is nothing but what its mask shows before
// anything is typed ("    /  /  " for a masked date).
bool isBlankInput(Control& control)
{
    std::string blank;
    if (auto* masked = dynamic_cast<toolkit::MaskEdit*>(&control); masked && masked->isMasked())
        blank = toolkit::detail::toUtf8(masked->mask().blankTemplate());
    return std::string(platform::trimmed(controlText(control).value_or(""))) == std::string(platform::trimmed(blank));
}

} // namespace

bool TfrmBaseGene::CheckRequired(const std::string& fieldList)
{
    for (const std::string& item : platform::split(fieldList, ',')) {
        const std::vector<std::string> fields = platform::split(item, ';');
        const std::string name = std::string(platform::trimmed(fields[0]));
        const std::string second = fields.size() > 1 ? std::string(platform::trimmed(fields[1])) : std::string();
        // An item whose second field is an integer or "N" is skipped and never checked.
        if (!second.empty() && (platform::parseInteger(second) || platform::equalsNoCase(second, "N")))
            continue;
        auto* control = name.empty() ? nullptr : dynamic_cast<Control*>(findComponent(name));
        if (!control)
            continue;
        bool empty = false;
        Control* focusTarget = control;
        if (isSelectPanel(*control)) {
            if (panelRangeMode(*control)) {
                Control* begin = panelPart(*control, "BeginEdit");
                Control* final = panelPart(*control, "FinalEdit");
                // A range panel is empty when either edit is blank. A list panel is empty when
                // Items.Count is zero, and a failed read of Items.Count counts as not empty.
                empty = (begin && isBlankInput(*begin)) || (final && isBlankInput(*final));
                focusTarget = begin ? begin : control;
            } else {
                Control* list = panelPart(*control, "ValueList");
                try {
                    empty = toolkit::propertyValue(*control, "Items.Count").toInteger() == 0;
                } catch (const std::exception&) {
                    empty = false;
                }
                focusTarget = list ? list : control;
            }
        } else if (controlText(*control)) {
            empty = isBlankInput(*control);
        }
        if (!empty)
            continue;
        ReportMessage("E;000037");
        Control* page = control->parent();
        // The walk goes up to the enclosing tab sheet and brings its page forward, so the focused
        // control is visible.
        while (page && !dynamic_cast<toolkit::TabSheet*>(page) && page != this)
            page = page->parent();
        if (auto* sheet = dynamic_cast<toolkit::TabSheet*>(page); sheet && sheet->pageControl())
            sheet->pageControl()->setActivePage(sheet);
        if (focusTarget->canFocus())
            focusTarget->setFocus();
        // True means a required field is empty. Only the first empty field is reported.
        return true;
    }
    return false;
}

void TfrmBaseGene::pgOptionChanging(Component&, bool& allowChange)
{
    // The focused control's OnExit, or its select panel's, is fired by hand so the date and
    // required checks run. PageChanging is set during the call, and the page change is refused
    // when a check sets CheckFailed.
    PageChanging = true;
    CheckFailed = false;
    if (Control* focused = focusedControl()) {
        Control* target = focused;
        if (Control* panel = owningSelectPanel(*focused))
            target = panel;
        target->onExit(*target);
    }
    PageChanging = false;
    allowChange = !CheckFailed;
}

} // namespace corvane::module
