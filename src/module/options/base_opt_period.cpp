// The periodic page: the toggle, the page's preparation, the cycle mode and range with
// their required fields and the corrections on leaving a field, and the periodic run
// mirrored on the system-options page.
#include "module/options/base_opt.h"

#include "module/controls/kw_edit.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_spin_edit.h"
#include "module/env/text_routines.h"
#include "module/options/row_flow.h"
#include "platform/text.h"
#include "schedule/first_run.h"

#include "toolkit/combo_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/mask_edit.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_sheet.h"

#include <QDateTime>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>

namespace corvane::module {

using toolkit::Component;

namespace {

std::string today()
{
    // Today as yyyyMMdd, the form passed to DisplayDate below.
    return QDate::currentDate().toString("yyyyMMdd").toStdString();
}

// A spin edit's or edit's text read as a whole number that is not zero.
bool isNonZeroInteger(const std::string& text)
{
    // Text that does not parse, such as "" or "abc", counts as zero as well.
    const auto value = platform::parseInteger(platform::trimmed(text));
    return value && *value != 0;
}

toolkit::SpinEdit* spinOf(Component& sender)
{
    // Null for senders that are not spin edits, which the exit handlers then leave alone.
    return dynamic_cast<toolkit::SpinEdit*>(&sender);
}

} // namespace

// The toggle ------------------------------------------------------------------------------------

void TfrmBaseOpt::btnPeriodClick(Component&)
{
    try {
        if (pnEdit)
            pnEdit->setVisible(false);
        if (Panel1 && Panel1->canFocus())
            Panel1->setFocus();
        // Down shows and prepares the periodic page; up returns to the first page and the queue
        // run.
        const bool down = PeriodicMode();
        showPeriodTab(down);
        if (down) {
            // Done only before the first preparation, since InitPeriodPage clears PeriodPageFresh.
            // The required fields as they stood without periodic options are saved for
            // handCycleFields, and the three cycle panels are placed at one spot.
            if (PeriodPageFresh) {
                SavedRequiredFields = RequiredFields();
                for (toolkit::Panel* panel : {pnDay, pnWeek, pnMonth})
                    if (panel)
                        panel->setBounds(110, 13, panel->width(), panel->height());
            }
            InitPeriodPage();
            if (pgOption && tsPeriodOption)
                pgOption->setActivePage(tsPeriodOption);
            // In periodic mode the run time comes from the periodic page, so this group is locked.
            if (grpGenTime)
                grpGenTime->setEnabled(false);
            // When the button is already checked its handler is called directly, since checking it
            // again would change nothing.
            if (rdoExceptTime) {
                if (rdoExceptTime->checked())
                    rdoExceptTimeClick(*rdoExceptTime);
                else
                    rdoExceptTime->setChecked(true);
            }
            if (edDate) {
                // The system page's date starts out as the start date; pgOptionChange later
                // replaces it with the computed first run.
                edDate->setEditMask(DateMask());
                edDate->setText(meStartDate ? meStartDate->text() : std::string());
            }
            // SavedRequiredFields is not part of this list. The cycle-mode and range handlers add
            // it back through handCycleFields.
            HandOptionFields(JoinRequiredParts({RequiredScheduleFields, RequiredRangeField, RequiredTimeField}));
        } else {
            if (pgOption && pgOption->pageCount() > 0)
                pgOption->setActivePageIndex(0);
            if (grpGenTime)
                grpGenTime->setEnabled(true);
            if (rdoQueue) {
                if (rdoQueue->checked())
                    rdoQueueClick(*rdoQueue);
                else
                    rdoQueue->setChecked(true);
            }
            // In queue mode only the time field stays required.
            HandOptionFields(RequiredTimeField);
        }
    } catch (const std::exception&) {
        // The toggle itself never fails the form.
    }
}

// Preparing the page --------------------------------------------------------------------------

void TfrmBaseOpt::InitPeriodPage()
{
    // Preparing the page writes nothing back into the dynamic fields.
    EditingDynamicField = false;
    try {
        if (PeriodPageFresh) {
            // The lists are reset before listDynamicFields because untickedRule reads their
            // current positions into each new entry.
            for (toolkit::ComboBox* list : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2, cboDay_B1, cboDay_B2, cboDay_E1,
                                            cboDay_E2, cboDay1, cboDay2})
                if (list)
                    list->setItemIndex(0);
            for (TKwSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
                if (count)
                    count->setText("1");
            listDynamicFields();
        }
        if (meStartDate) {
            meStartDate->setEditMask(DateMask());
            // The start date is reset to today at every preparation, not only the first.
            meStartDate->setText(DisplayDate(today()));
        }
        // The daily requirement is the default. On later preparations the replayed cycle-mode
        // handler below replaces it.
        RequiredScheduleFields = "meDay,meStartDate";
        // Later preparations replay the selected condition and the checked cycle mode, so that
        // panels and required fields match the ticked buttons. Daily is the fallback.
        if (!PeriodPageFresh) {
            if (cbocondition && cbocondition->items().count() > 0)
                cboconditionChange(*cbocondition);
            if (rdoEveryWeek && rdoEveryWeek->checked()) {
                rdoEveryWeekClick(*rdoEveryWeek);
            } else if (rdoEveryMonth && rdoEveryMonth->checked()) {
                rdoEveryMonthClick(*rdoEveryMonth);
                // The month variant is replayed after rdoEveryMonthClick, because that handler
                // always sets the first variant's fields and rdomonth_2Click must override them.
                if (rdomonth_2 && rdomonth_2->checked())
                    rdomonth_2Click(*rdomonth_2);
                else if (rdomonth_1)
                    rdomonth_1Click(*rdomonth_1);
            } else if (rbEveryHour && rbEveryHour->checked()) {
                rbEveryHourClick(*rbEveryHour);
            } else if (rdoEveryday) {
                rdoEverydayClick(*rdoEveryday);
            }
        }
    } catch (const std::exception&) {
        // After a failure the first condition is selected again without being loaded.
        if (cbocondition && cbocondition->items().count() > 0)
            cbocondition->setItemIndex(0);
    }
    // Cleared even after a failure, so the first-time defaults are applied once only.
    PeriodPageFresh = false;
}

void TfrmBaseOpt::tsPeriodOptionShow(Component&)
{
    // The form is at least 538 by 424.
    if (width() < 538)
        setWidth(538);
    if (height() < 424)
        setHeight(424);
    if (!tsPeriodOption)
        return;
    // The texts are translated by now: each row in one line at any language, each
    // container holding its rows, the three groups equally wide.
    using toolkit::Control;
    flowRows(*tsPeriodOption);
    for (Control* panel : std::initializer_list<Control*>{pnDay, pnWeek, pnMonth, pnEveryHour, pnSp, pnEdit})
        if (panel) {
            flowRows(*panel);
            growToHold(*panel, 4);
        }
    // The largest value growToHold returns for the three groups is given to all of them as their
    // width.
    int groupWidth = 0;
    for (Control* group : std::initializer_list<Control*>{gbCycleStyle, gbCycleRang, gbDynamicFields})
        if (group) {
            // The cycle modes' panels stand where their handlers put them.
            if (group != gbCycleStyle)
                flowRows(*group);
            groupWidth = std::max(groupWidth, growToHold(*group, 8));
        }
    for (Control* group : std::initializer_list<Control*>{gbCycleStyle, gbCycleRang, gbDynamicFields})
        if (group)
            group->setWidth(groupWidth);
    // A page narrower than its groups (the scheme panel takes its share) widens the form.
    int needed = 0;
    for (const Control* child : tsPeriodOption->controls())
        needed = std::max(needed, child->left() + child->width() + 8);
    if (needed > tsPeriodOption->width())
        setWidth(width() + needed - tsPeriodOption->width());
}

// Cycle mode and range ------------------------------------------------------------------------

void TfrmBaseOpt::handCycleFields()
{
    HandOptionFields(JoinRequiredParts({SavedRequiredFields, RequiredScheduleFields, RequiredRangeField, RequiredTimeField}));
}

void TfrmBaseOpt::showCycleMode(toolkit::Panel* shown, const char* requiredFields)
{
    // Exactly one cycle panel is shown. The hour panel stands at 103,70; the others stand at
    // 110,13, the spot btnPeriodClick also uses.
    for (toolkit::Panel* panel : {pnDay, pnWeek, pnMonth, pnEveryHour})
        if (panel && panel != shown)
            panel->setVisible(false);
    if (shown) {
        if (shown == pnEveryHour)
            shown->setBounds(103, 70, shown->width(), shown->height());
        else
            shown->setBounds(110, 13, shown->width(), shown->height());
        shown->setVisible(true);
    }
    RequiredScheduleFields = requiredFields;
    // Every cycle-mode change rebuilds the whole required list from its four parts.
    handCycleFields();
}

void TfrmBaseOpt::rdoEverydayClick(Component&)
{
    showCycleMode(pnDay, "meDay,meStartDate");
}

void TfrmBaseOpt::rdoEveryWeekClick(Component&)
{
    showCycleMode(pnWeek, "meWeek,meStartDate");
}

void TfrmBaseOpt::rdoEveryMonthClick(Component&)
{
    showCycleMode(pnMonth, "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rbEveryHourClick(Component&)
{
    showCycleMode(pnEveryHour, "edEveryHour,meStartDate");
}

void TfrmBaseOpt::rdomonth_1Click(Component&)
{
    // The month variants replace only the schedule part of the required fields.
    RequiredScheduleFields = "meMonth_M1,meMonth_D,meStartDate";
    handCycleFields();
}

void TfrmBaseOpt::rdomonth_2Click(Component&)
{
    RequiredScheduleFields = "meMonth_M2,meStartDate";
    handCycleFields();
}

void TfrmBaseOpt::rbCycleRang_1Click(Component&)
{
    // Range without a limit: no range field is required. The count and end-date options require
    // their own field instead.
    RequiredRangeField.clear();
    handCycleFields();
}

void TfrmBaseOpt::rbCycleRang_2Click(Component&)
{
    RequiredRangeField = "meCycleRang_2";
    handCycleFields();
}

void TfrmBaseOpt::rbCycleRang_3Click(Component&)
{
    RequiredRangeField = "meEndDate";
    handCycleFields();
}

void TfrmBaseOpt::meCycleRang_2Change(Component&)
{
    // Typing a count selects the count option of the range.
    if (rbCycleRang_2 && !rbCycleRang_2->checked())
        rbCycleRang_2->setChecked(true);
}

void TfrmBaseOpt::meEndDateChange(Component&)
{
    // The date mask arriving as the field is entered is no end date yet.
    if (!meEndDate || platform::trimmed(meEndDate->text()) == platform::trimmed(BlankDate()))
        return;
    if (rbCycleRang_3 && !rbCycleRang_3->checked())
        rbCycleRang_3->setChecked(true);
}

void TfrmBaseOpt::meEndDateExit(Component&)
{
    // Runs only while the end-date option is chosen.
    if (!meEndDate || !meStartDate || !rbCycleRang_3 || !rbCycleRang_3->checked())
        return;
    // Compared as dates in the user's style: as texts, 01/05/2025 would come before 12/01/2024.
    const std::string start = ToStorageDate(meStartDate->text());
    const std::string end = ToStorageDate(meEndDate->text());
    // An empty or unreadable date on either side is not compared, and CheckFailed stays false.
    CheckFailed = !start.empty() && !end.empty() && end < start;
    if (!CheckFailed)
        return;
    // The message takes the option's caption and the label's caption as its parameters, and focus
    // returns to the end date.
    ReportMessage("E;100082;" + rbCycleRang_3->caption() + ";" + (lblPeriod11 ? lblPeriod11->caption() : std::string()));
    if (meEndDate->canFocus())
        meEndDate->setFocus();
}

// Corrections on leaving a field ------------------------------------------------------------

void TfrmBaseOpt::CountExit(Component& sender)
{
    // An empty, zero or unreadable count becomes 1.
    if (toolkit::SpinEdit* spin = spinOf(sender); spin && !isNonZeroInteger(spin->text()))
        spin->setText("1");
}

void TfrmBaseOpt::meMonth_DExit(Component& sender)
{
    toolkit::SpinEdit* spin = spinOf(sender);
    if (!spin)
        return;
    // Zero or unreadable text becomes 1, and values of 32 or more become 31: "40" turns into "31".
    // Dereferencing the parse is sound here because isNonZeroInteger has just succeeded.
    if (!isNonZeroInteger(spin->text()))
        spin->setText("1");
    else if (*platform::parseInteger(platform::trimmed(spin->text())) >= 32)
        spin->setText("31");
}

void TfrmBaseOpt::ZeroExit(Component& sender)
{
    // Unreadable text becomes "0".
    if (toolkit::SpinEdit* spin = spinOf(sender); spin && !isNonZeroInteger(spin->text()))
        spin->setText("0");
}

void TfrmBaseOpt::edEveryHourExit(Component&)
{
    // Zero, empty or unreadable text becomes 1; a fraction such as "0.5" stays.
    if (edEveryHour && TextToFloatDef(edEveryHour->text(), 0) == 0)
        edEveryHour->setText("1");
}

void TfrmBaseOpt::edEveryHourKeyPress(Component&, char16_t& key)
{
    // Digits and backspace always pass. A single decimal point passes once the text is not empty
    // and has none. Any other key is swallowed by setting it to 0, so "1.5" can be typed but a
    // leading "." cannot.
    if ((key >= u'0' && key <= u'9') || key == u'\b')
        return;
    const std::string text = edEveryHour ? edEveryHour->text() : std::string();
    if (key == u'.' && !text.empty() && text.find('.') == std::string::npos)
        return;
    key = 0;
}

// The run mirrored on the system-options page -------------------------------------------

void TfrmBaseOpt::pgOptionChange(Component& sender)
{
    TfrmBaseGene::pgOptionChange(sender);
    // Outside periodic mode the system page keeps its own values.
    if (!PeriodicMode())
        return;
    try {
        BuildSchedule();
        const std::string first =
            schedule::ComputeFirstRunDate(meStartDate ? ToStorageDate(meStartDate->text()) : std::string(), Schedule);
        if (!edDate)
            return;
        edDate->setEditMask(DateMask());
        // An every-hours schedule (type 3) shows the present date and time. Other types show the
        // computed first run at the periodic page's hour and minute.
        if (Schedule.at(Schedule.lowBound()).toInt32() == 3) {
            const QDateTime now = QDateTime::currentDateTime();
            edDate->setText(DisplayDate(now.toString("yyyyMMdd").toStdString()));
            if (edHour)
                edHour->setText(now.toString("hh").toStdString());
            if (edMin)
                edMin->setText(now.toString("mm").toStdString());
        } else {
            edDate->setText(DisplayDate(first));
            if (edHour && sePeriodHour)
                edHour->setText(sePeriodHour->text());
            if (edMin && sePeriodMin)
                edMin->setText(sePeriodMin->text());
        }
    } catch (const std::exception&) {
        // The system page keeps what it showed.
    }
}

} // namespace corvane::module
