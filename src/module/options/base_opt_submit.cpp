// Submission of a job: the job options in the environment array, the periodic arrays,
// the request to the application server and the answer shown to the user.
#include "module/options/base_opt.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/kw_edit.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_spin_edit.h"
#include "module/edition/edition.h"
#include "module/env/codepage_routines.h"
#include "module/env/date_routines.h"
#include "module/env/text_routines.h"
#include "module/framework/control_access.h"
#include "module/framework/late_bound.h"
#include "platform/text.h"
#include "schedule/dynamic_fields.h"
#include "schedule/first_run.h"

#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/mask_edit.h"
#include "toolkit/speed_button.h"

#include <corvane/datetime.h>
#include <corvane/dispatch.h>

#include <exception>
#include <optional>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

std::optional<int> timeField(const toolkit::Control* control, int highest)
{
    // Yields a value only for an integer from 0 to highest. A missing control, empty text or a
    // value out of range gives none: an hour of "24" is refused.
    if (!control)
        return std::nullopt;
    const auto text = controlText(const_cast<toolkit::Control&>(*control));
    const auto value = platform::parseInteger(std::string(platform::trimmed(text.value_or(""))));
    if (!value || *value < 0 || *value > highest)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::string twoDigits(const std::string& text)
{
    const std::string t = std::string(platform::trimmed(text));
    // Pads short text with zeros: "7" becomes "07" and "" becomes "00". Longer text stays as it
    // is.
    return t.size() >= 2 ? t : std::string(2 - t.size(), '0') + t;
}

} // namespace

// Environment entries 9 to 12 -----------------------------------------------------------------

bool TfrmBaseOpt::GetEnvValues(Variant& environment, int count)
{
    // The base class fills the array first; entries 9 to 12 are then set here.
    const bool result = TfrmBaseGene::GetEnvValues(environment, count);
    // Run times are composed as day counts here; no process-wide date format takes part.
    const bool periodic = PeriodicMode();
    if (periodic)
        environment.at(9) = Variant(platform::lowered(ProgramType));
    const double now = corvane::currentDateTime();
    // The submission time by default; only generation mode 2 replaces it with a run time.
    environment.at(11) = Variant::dateTime(now);

    const int mode = GenerationMode();
    environment.at(10) = Variant(mode);
    if (mode == 2) {
        std::optional<double> runAt;
        bool everyHours = false;
        if (periodic) {
            BuildSchedule();
            // Kept in FirstRunDate, which CollectConditions passes to ResolveFirstRun.
            FirstRunDate = schedule::ComputeFirstRunDate(meStartDate ? ToStorageDate(meStartDate->text()) : std::string(), Schedule);
            // The period's time is copied into the system page with seconds "00", so the reading
            // below uses it.
            if (edHour && sePeriodHour)
                edHour->setText(sePeriodHour->text());
            if (edMin && sePeriodMin)
                edMin->setText(sePeriodMin->text());
            if (edSec)
                edSec->setText("00");
            try {
                // An every-hours schedule runs from now, with no date or time fields read.
                everyHours = Schedule.isArray() && Schedule.at(Schedule.lowBound()).toInt32() == 3;
            } catch (const std::exception&) {
                everyHours = false;
            }
            if (everyHours)
                runAt = now;
        }
        if (!everyHours) {
            const double day = periodic ? DateTextToDate(FirstRunDate)
                                        : ParseDateByStyle(std::string(platform::trimmed(edDate ? edDate->text() : "")), DateFormatType(),
                                                           DateSeparator());
            const auto hour = timeField(edHour, 23);
            const auto minute = timeField(edMin, 59);
            const auto second = timeField(edSec, 59);
            // A date that cannot be read is as unusable as an empty hour: nothing is sent.
            if (day > 0 && hour && minute && second)
                runAt = day + (*hour * 3600 + *minute * 60 + *second) / 86400.0;
        }
        if (!runAt) {
            // Entry 10 is reset to 0 and the caller is told to stop.
            environment.at(10) = Variant(0);
            ReportMessage("E;000005;" + GetMessageText("I", "000009") + GetMessageText("I", "000010"));
            return false;
        }
        environment.at(11) = Variant::dateTime(*runAt);
    }
    environment.at(12) = NoticeEntry();
    return result;
}

Variant TfrmBaseOpt::NoticeEntry() const
{
    // With completion notices the entry is NotifyXml when chkNotify is ticked and empty text
    // otherwise.
    if (edition().completionNotice)
        return Variant(chkNotify && chkNotify->checked() ? NotifyXml : std::string());
    const bool message = chkAlarmMessage && chkAlarmMessage->checked();
    const bool pager = chkAlarmBBCall && chkAlarmBBCall->checked();
    // Otherwise it is a number: 1, plus 1 for a message, plus 2 for the pager. Both ticked gives
    // 4.
    return Variant(1 + (message ? 1 : 0) + (pager ? 2 : 0));
}

// Collection and submission -------------------------------------------------------------------

bool TfrmBaseOpt::CollectConditions()
{
    if (!TfrmBaseGene::CollectConditions())
        return false;
    if (!PeriodicMode())
        return true;
    try {
        // periodicArray embeds Schedule as it stands from the last BuildSchedule; it is not
        // rebuilt here.
        const Variant periodic = periodicArray();
        const Variant dynamic = dynamicFieldArray(Conditions.at(1));
        const Variant values = schedule::ResolveFirstRun(Conditions.at(2), periodic, dynamic, FirstRunDate);
        // A value array that cannot be resolved is no job to send: the server would run
        // it without its conditions.
        if (!values.isArray()) {
            RecordError("The date conditions of the periodic job could not be set for its first run.");
            return false;
        }
        // The periodic job sends five elements: the first two conditions unchanged, the resolved
        // values, the periodic array and the dynamic-field array.
        Variant extended = Variant::array({{0, 4}});
        extended.at(0) = Conditions.at(Conditions.lowBound());
        extended.at(1) = Conditions.at(Conditions.lowBound() + 1);
        extended.at(2) = values;
        extended.at(3) = periodic;
        extended.at(4) = dynamic;
        Conditions = extended;
        return true;
    } catch (const std::exception&) {
        // A failure here stops the submission without a message.
        return false;
    }
}

void TfrmBaseOpt::btnOkClick(Component& sender)
{
    TfrmBaseGene::btnOkClick(sender);
    if (!CollectConditions())
        return;
    // The conditions are converted by WidenVariant before being sent.
    const Variant wire = WidenVariant(Conditions, 936);
    // A failed or absent call counts as the answer "ERROR", and the server's error description is
    // then shown.
    const std::string answer = tryInvoke(AppServer, "Request", {wire}).value_or(Variant("ERROR")).toText();
    if (platform::equalsNoCase(answer, "ERROR")) {
        const std::string description = tryInvoke(AppServer, "ErrorDescript").value_or(Variant("")).toText();
        ReportMessage("E;000013;" + description);
        return;
    }
    // Interactive only selects the message code's sign; the answer itself is shown either way.
    ReportMessage((Interactive ? "I;000004;" : "I;-000004;") + answer);
    ResultCode = 1;
    ResultValue = Variant(answer);
    if (ExitAfterOk)
        close();
}

// Schedules -------------------------------------------------------------------------------------

void TfrmBaseOpt::BuildSchedule()
{
    // Element 0 holds the schedule type and element 1 its parameters. Week is [count, weekday
    // index]. Month is [1, count, two list indexes] or [0, months, day]. Hours is a number, and
    // daily is the count text.
    Schedule = Variant::array({{0, 1}});
    const auto text = [](const toolkit::Control* control) {
        return control ? controlText(const_cast<toolkit::Control&>(*control)).value_or("") : std::string();
    };
    const auto index = [](const toolkit::ComboBox* list) { return list ? list->itemIndex() : 0; };
    try {
        if (rdoEveryWeek && rdoEveryWeek->checked()) {
            Schedule.at(0) = Variant(1);
            Schedule.at(1) = Variant::arrayOf({text(meWeek), index(cboDayofWeek)});
        } else if (rdoEveryMonth && rdoEveryMonth->checked()) {
            Schedule.at(0) = Variant(2);
            if (rdomonth_2 && rdomonth_2->checked())
                Schedule.at(1) =
                    Variant::arrayOf({1, text(meMonth_M2), index(cbo1Month_M2), index(cbo2Month_M2)});
            else
                Schedule.at(1) = Variant::arrayOf({0, text(meMonth_M1), text(meMonth_D)});
        } else if (rbEveryHour && rbEveryHour->checked()) {
            Schedule.at(0) = Variant(3);
            // Unreadable hours are stored as 0.
            Schedule.at(1) = Variant(TextToFloatDef(text(edEveryHour), 0));
        } else {
            Schedule.at(0) = Variant(0);
            Schedule.at(1) = Variant(text(meDay));
        }
    } catch (const std::exception&) {
        // What was filled stays.
    }
}

Variant TfrmBaseOpt::periodicArray() const
{
    // The range is [start, kind, limit]. Kind 1 carries the count text, "1" without a control.
    // Kind 2 carries the end date. Kind 0 has no limit element.
    const std::string start = meStartDate ? ToStorageDate(meStartDate->text()) : std::string();
    Variant range;
    if (rbCycleRang_2 && rbCycleRang_2->checked())
        range = Variant::arrayOf({start, 1, meCycleRang_2 ? meCycleRang_2->text() : std::string("1")});
    else if (rbCycleRang_3 && rbCycleRang_3->checked())
        range = Variant::arrayOf({start, 2, meEndDate ? ToStorageDate(meEndDate->text()) : std::string()});
    else
        range = Variant::arrayOf({start, 0});
    // Hour "7" and minute "5" give "07:05".
    const std::string time = twoDigits(sePeriodHour ? sePeriodHour->text() : "0") + ":"
                             + twoDigits(sePeriodMin ? sePeriodMin->text() : "0");
    return Variant::arrayOf({"Y", time, Schedule, range});
}

} // namespace corvane::module
