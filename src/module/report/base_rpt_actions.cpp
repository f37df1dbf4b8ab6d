// The report's two immediate actions: the direct query and the design run.
#include "module/report/base_rpt.h"

#include "module/env/codepage_routines.h"
#include "module/framework/late_bound.h"
#include "module/options/running_win_c.h"
#include "module/report/button_busy.h"
#include "platform/text.h"

#include "toolkit/bit_btn.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <exception>

namespace corvane::module {

using toolkit::Component;

namespace {

// The queue manager object that btnDesignClick creates to open the finished report; when it cannot
// be created, the design run reports the failure and stops.
constexpr const char* QueueManagerClass = "QueueManagerC.Class1";
// Conditions are widened with this code page before "Request1" and narrowed back with it
// afterwards, so the server module receives them narrowed.
constexpr int RequestCodePage = 936;

} // namespace

// Takes at most the first eight characters, e.g. "ABCDEFGHIJ" gives "ABCDEFGH0001", "ERROR" gives
// "ERROR0001" and an empty job number gives "0001".
std::string TfrmBaseRpt::ReportKey(const std::string& jobNumber)
{
    return jobNumber.substr(0, std::min<std::size_t>(jobNumber.size(), 8)) + "0001";
}

void TfrmBaseRpt::showFailedReason()
{
    // The recorded messages follow the failure text on a new line, so the box shows everything the
    // run reported.
    const std::string text = GetLocalText("TfrmBaseRpt", "sFailedReason", false, "产生报表失败! 原因: ") + "\r" + MessageTexts;
    ShowMessageBox(ToUIText(text), toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
}

void TfrmBaseRpt::btnQueryClick(Component&)
{
    // The run lets pending messages through: a close request among them waits.
    const toolkit::FreeGuard guard(*this);
    const ButtonBusy busy(btnQuery);
    if (!CollectConditions())
        return;
    std::string jobNumber;
    try {
        // Without registration jobNumber stays empty, so the run gets the report key "0001".
        if (RegisterQueryJob) {
            try {
                Conditions = WidenVariant(Conditions, RequestCodePage);
                jobNumber = tryInvoke(AppServer, "Request1", {Conditions, GetWorkstationName()})
                                .value_or(Variant("ERROR"))
                                .toText();
            } catch (const std::exception&) {
                jobNumber = "ERROR";
            }
            // Runs whether or not the request raised, so the conditions are narrowed again before
            // the module sees them.
            Conditions = NarrowVariant(Conditions, RequestCodePage);
        }
        // The returned flag is ignored here; only an exception counts as a failed query.
        RunServerModule(jobNumber, ProgramCode, ReportKey(jobNumber), 1, Conditions.at(2), DbName, ProgramType,
                        ServerClassName, UserID, CompanyID, ExtName);
    } catch (const std::exception& error) {
        RecordError(error.what());
        showFailedReason();
        return;
    }
    // Messages made only of separators and blanks, e.g. ";;", show no box.
    std::string remaining = MessageTexts;
    remaining.erase(std::remove(remaining.begin(), remaining.end(), ';'), remaining.end());
    if (!platform::trimmed(remaining).empty()) {
        ShowMessageBox(ToUIText(MessageTexts), toolkit::MsgDlgType::Information, {toolkit::MsgDlgBtn::OK});
    }
}

bool TfrmBaseRpt::registerAndPrepare(std::string& jobNumber, bool mustPrepare)
{
    try {
        Conditions = WidenVariant(Conditions, RequestCodePage);
        jobNumber = tryInvoke(AppServer, "Request1", {Conditions, GetWorkstationName()}).value_or(Variant("ERROR")).toText();
    } catch (const std::exception&) {
        jobNumber = "ERROR";
    }
    // Compared without case, so "error" also counts as a failed registration.
    if (!platform::equalsNoCase(jobNumber, "ERROR")) {
        // The result is set before the run, so it stays set even when the run then fails.
        ResultCode = 1;
        ResultValue = Variant(jobNumber);
        bool prepared = false;
        try {
            Conditions = NarrowVariant(Conditions, RequestCodePage);
            DirectQuery = false;
            prepared = RunServerModule(jobNumber, ProgramCode, ReportKey(jobNumber), 1, Conditions.at(2), DbName,
                                       ProgramType, ServerClassName, UserID, CompanyID, ExtName);
        } catch (const std::exception& error) {
            RecordError(error.what());
            showFailedReason();
            return false;
        }
        // The design run passes false, so a run that returns false still has its outcome recorded.
        if (!prepared && mustPrepare) {
            showFailedReason();
            return false;
        }
    } else {
        // A failed registration is not an abort: it is recorded as message "E;000013" and the
        // status is still sent under "ERROR", returning true.
        const std::string description = tryInvoke(AppServer, "ErrorDescript").value_or(Variant("")).toText();
        ReportMessage("E;000013;" + description);
    }
    // Its result is ignored; the caller goes on either way.
    tryInvoke(AppServer, "UpdateStatus1", {jobNumber, MessageTexts, Variant::dateTime(currentDateTime())});
    return true;
}

void TfrmBaseRpt::btnDesignClick(Component&)
{
    const toolkit::FreeGuard guard(*this);
    const ButtonBusy busy(btnDesign);
    if (!CollectConditions())
        return;
    std::string jobNumber;
    if (!registerAndPrepare(jobNumber, false))
        return;
    const std::string reportKey = ReportKey(jobNumber);

    // The running window stays up during the queue manager calls, and closeRunning frees it on
    // both exits below.
    auto* running = toolkit::Form::create<TfrmRunningWinC>(this);
    running->show();
    running->RunningWindow(true);
    const auto closeRunning = [&] {
        running->RunningWindow(false);
        running->free();
    };
    const std::optional<Variant> queueManager = tryCreateObject(QueueManagerClass);
    if (!queueManager) {
        ShowMessageBox(GetLocalText("TfrmBaseRpt", "sFailedRunJobQ", true, "启动队列管理员失败! "),
                       toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
        closeRunning();
        return;
    }
    // The request is an array holding the job number, report key, user and product, then the user
    // and true.
    const Variant request = Variant::arrayOf(
        {Variant::arrayOf({jobNumber, reportKey, UserID, ProductID}), UserID, true});
    const std::optional<Variant> opened = tryInvoke(*queueManager, "OpenReport", {request});
    // No result, or any result other than 0, counts as a failure to open.
    if (!opened || opened->toInt32() != 0)
        ShowMessageBox(GetLocalText("TfrmBaseRpt", "sFailedOpenRep", true, "开启报表失败! "),
                       toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
    closeRunning();
}

} // namespace corvane::module
