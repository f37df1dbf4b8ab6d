// Submission of a job: the job options in the environment array, the periodic arrays,
// the request to the application server and the answer shown to the user.
#include "module/options/base_opt.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/kw_spin_edit.h"
#include "module/env/codepage_routines.h"
#include "module/env/date_routines.h"
#include "module/env/text_routines.h"
#include "module/framework/control_access.h"
#include "schedule/first_run.h"
#include "module/framework/late_bound.h"
#include "platform/text.h"

#include "toolkit/button.h"
#include "toolkit/mask_edit.h"
#include "toolkit/property_table.h"
#include "toolkit/radio_button.h"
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
    return t.size() >= 2 ? t : std::string(2 - t.size(), '0') + t;
}

Control* controlNamed(const toolkit::Component& form, const char* name)
{
    return dynamic_cast<Control*>(const_cast<toolkit::Component&>(form).findComponent(name));
}

bool isChecked(const toolkit::Component& form, const char* name)
{
    auto* radio = dynamic_cast<toolkit::RadioButton*>(controlNamed(form, name));
    return radio && radio->checked();
}

std::string textOf(const toolkit::Component& form, const char* name, const std::string& fallback)
{
    Control* control = controlNamed(form, name);
    if (!control)
        return fallback;
    return controlText(*control).value_or(fallback);
}

int itemIndexOf(const toolkit::Component& form, const char* name)
{
    Control* control = controlNamed(form, name);
    if (!control)
        return 0;
    try {
        return static_cast<int>(platform::parseInteger(toolkit::propertyText(*control, "ItemIndex")).value_or(0));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Environment entries 9 to 12 -----------------------------------------------------------------

bool TfrmBaseOpt::GetEnvValues(Variant& environment, int count)
{
    const bool result = TfrmBaseGene::GetEnvValues(environment, count);
    // Run times are composed as day counts here; no process-wide date format takes part.
    const bool periodic = PeriodicMode();
    if (periodic)
        environment.at(9) = Variant(platform::lowered(ProgramType));
    const double now = corvane::currentDateTime();
    environment.at(11) = Variant::dateTime(now);

    const int mode = GenerationMode();
    environment.at(10) = Variant(mode);
    if (mode == 2) {
        std::optional<double> runAt;
        bool everyHours = false;
        if (periodic) {
            BuildSchedule();
            FirstRunDate = schedule::ComputeFirstRunDate(meStartDate ? ToStorageDate(meStartDate->text()) : std::string(), Schedule);
            if (edHour && sePeriodHour)
                edHour->setText(sePeriodHour->text());
            if (edMin && sePeriodMin)
                edMin->setText(sePeriodMin->text());
            if (edSec)
                edSec->setText("00");
            try {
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
            environment.at(10) = Variant(0);
            ReportMessage("E;000005;" + GetMessageText("I", "000009") + GetMessageText("I", "000010"));
            return false;
        }
        environment.at(11) = Variant::dateTime(*runAt);
    }
    environment.at(12) = Variant(chkNotify && chkNotify->checked() ? NotifyXml : std::string());
    return result;
}

// Collection and submission -------------------------------------------------------------------

bool TfrmBaseOpt::CollectConditions()
{
    if (!TfrmBaseGene::CollectConditions())
        return false;
    if (!PeriodicMode())
        return true;
    try {
        const std::string start = meStartDate ? ToStorageDate(meStartDate->text()) : std::string();
        Variant range;
        if (isChecked(*this, "rbCycleRang_2"))
            range = Variant::arrayOf({start, 1, textOf(*this, "meCycleRang_2", "1")});
        else if (isChecked(*this, "rbCycleRang_3"))
            range = Variant::arrayOf({start, 2, meEndDate ? ToStorageDate(meEndDate->text()) : std::string()});
        else
            range = Variant::arrayOf({start, 0});
        const Variant periodic = Variant::arrayOf(
            {"Y", twoDigits(sePeriodHour ? sePeriodHour->text() : "0") + ":" + twoDigits(sePeriodMin ? sePeriodMin->text() : "0"),
             Schedule, range});

        const Variant& captions = Conditions.at(1);
        Variant dynamic = Variant::array({{0, static_cast<std::int32_t>(DynamicFields.size())}});
        dynamic.at(0) = Variant(static_cast<std::int32_t>(DynamicFields.size()));
        for (std::size_t i = 0; i < DynamicFields.size(); ++i) {
            const std::string name = GetToken(DynamicFields[i], "\x03", 2);
            for (std::int32_t j = captions.lowBound(); j <= captions.highBound(); ++j) {
                const Variant& pair = captions.at(j);
                if (pair.isArray() && pair.highBound() >= pair.lowBound() + 1
                    && scalarText(pair.at(pair.lowBound() + 1)) == name)
                    DynamicFields[i] += "\x03" + std::to_string(j);
            }
            dynamic.at(static_cast<std::int32_t>(i) + 1) = Variant(DynamicFields[i]);
        }
        Variant extended = Variant::array({{0, 4}});
        for (std::int32_t i = 0; i <= 2; ++i)
            extended.at(i) = Conditions.at(Conditions.lowBound() + i);
        extended.at(3) = periodic;
        extended.at(4) = dynamic;
        Conditions = extended;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmBaseOpt::btnOkClick(Component& sender)
{
    TfrmBaseGene::btnOkClick(sender);
    if (!CollectConditions())
        return;
    const Variant wire = WidenVariant(Conditions, 936);
    const std::string answer = tryInvoke(AppServer, "Request", {wire}).value_or(Variant("ERROR")).toText();
    if (platform::equalsNoCase(answer, "ERROR")) {
        const std::string description = tryInvoke(AppServer, "ErrorDescript").value_or(Variant("")).toText();
        ReportMessage("E;000013;" + description);
        return;
    }
    ReportMessage((Interactive ? "I;000004;" : "I;-000004;") + answer);
    ResultCode = 1;
    ResultValue = Variant(answer);
    if (ExitAfterOk)
        close();
}

// Schedules -------------------------------------------------------------------------------------

void TfrmBaseOpt::BuildSchedule()
{
    Schedule = Variant::array({{0, 1}});
    try {
        if (isChecked(*this, "rdoEveryWeek")) {
            Schedule.at(0) = Variant(1);
            Schedule.at(1) = Variant::arrayOf({textOf(*this, "meWeek", "1"), itemIndexOf(*this, "cboDayofWeek")});
        } else if (isChecked(*this, "rdoEveryMonth")) {
            Schedule.at(0) = Variant(2);
            if (isChecked(*this, "rdomonth_2"))
                Schedule.at(1) = Variant::arrayOf({1, textOf(*this, "meMonth_M2", "1"), itemIndexOf(*this, "cbo1Month_M2"),
                                                   itemIndexOf(*this, "cbo2Month_M2")});
            else
                Schedule.at(1) = Variant::arrayOf({0, textOf(*this, "meMonth_M1", "1"), textOf(*this, "meMonth_D", "1")});
        } else if (isChecked(*this, "rbEveryHour")) {
            Schedule.at(0) = Variant(3);
            Schedule.at(1) = Variant(TextToFloatDef(textOf(*this, "edEveryHour", ""), 0));
        } else {
            // Every so many days; without the cycle controls, every day.
            Schedule.at(0) = Variant(0);
            Schedule.at(1) = Variant(textOf(*this, "meDay", "1"));
        }
    } catch (const std::exception&) {
        // What was filled stays.
    }
}

} // namespace corvane::module
