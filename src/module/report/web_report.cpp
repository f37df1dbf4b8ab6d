// The web report: the run registered and prepared for the web by the server module here,
// then its page of the web report site opened in a browser window.
#include "module/report/base_rpt.h"

#include "module/env/kw_download.h"
#include "module/framework/late_bound.h"
#include "module/options/running_win_c.h"
#include "module/report/button_busy.h"
#include "platform/percent_encoding.h"
#include "platform/report_viewer.h"

#include "toolkit/dialog_service.h"
#include "toolkit/form.h"

#include <ctime>
#include <exception>

namespace corvane::module {

using toolkit::Component;

namespace {

constexpr const char* BrowserClass = "InternetExplorer.Application";
constexpr const char* ReportPage = "/Server/ReportView.aspx";
// The reachability request waits no longer than this for the site (decimal seconds).
constexpr const char* ReachTimeLimit = "10";

// The client's local time as "YYYYMMDDHHMMSS": the link's age, which the site checks.
std::string sendKeyNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

std::string cultureOf(const std::string& uiCodePage)
{
    if (uiCodePage == "437")
        return "en";
    return uiCodePage == "936" ? "zh-CHS" : "zh-CHT";
}

// Puts ProgramType back to "R" however the action ends, so that a following direct
// query or design run reports as a report again.
class ReportTypeReset {
public:
    explicit ReportTypeReset(std::string& programType) : m_programType(programType) {}
    ~ReportTypeReset() { m_programType = "R"; }
    ReportTypeReset(const ReportTypeReset&) = delete;
    ReportTypeReset& operator=(const ReportTypeReset&) = delete;

private:
    std::string& m_programType;
};

} // namespace

std::string TfrmBaseRpt::webReportAddress(const std::string& siteAddress, const std::string& jobNumber,
                                          const std::string& sendKey) const
{
    // Unescaped, a company or database name with "&" or "#" would change the address.
    const auto pair = [](const char* key, const std::string& value) {
        return std::string(key) + "=" + platform::percentEncoded(value);
    };
    return siteAddress + ReportPage + "?" + pair("UserID", UserID) + "&" + pair("CompanyID", CompanyID) + "&"
        + pair("DbName", DbName) + "&" + pair("Culture", cultureOf(UICodePage())) + "&" + pair("ReportID", ProgramCode)
        + "&" + pair("ExtName", ExtName) + "&"
        + pair("MainTable", ProgramCode + jobNumber + ReportKey(jobNumber) + ExtName) + "&IsPageBreak='N'&"
        + pair("SendKey", sendKey);
}

void TfrmBaseRpt::openWebPage(const std::string& address)
{
    if (const std::optional<Variant> browser = tryCreateObject(BrowserClass)) {
        const std::pair<const char*, Variant> settings[] = {
            {"Visible", Variant(true)}, {"left", Variant(0)},    {"top", Variant(0)},        {"height", Variant(720)},
            {"width", Variant(1024)},   {"menubar", Variant(0)}, {"addressbar", Variant(0)}, {"toolbar", Variant(0)},
        };
        bool driven = true;
        for (const auto& [property, value] : settings)
            driven = driven && trySetMember(*browser, property, value);
        if (driven && tryInvoke(*browser, "Navigate", {Variant(address)}))
            return;
    }
    // No browser to drive: the desktop opens the address with its own handler.
    if (const auto viewer = platform::reportViewer(); !viewer || !platform::startViewer(*viewer, address))
        logLateBoundFailure("open " + address.substr(0, address.find('?')), "no program opens web addresses");
}

void TfrmBaseRpt::btnWebDesignClick(Component&)
{
    const toolkit::FreeGuard guard(*this);
    const ButtonBusy busy(btnWebDesign);
    const ReportTypeReset reset(ProgramType);
    if (!CollectConditions())
        return;
    ProgramType = "CR";
    std::string jobNumber;
    // The page shows what the module prepared: a module that prepared nothing (missing, or
    // its run failed) fails the web run as one that raised, before anything is opened.
    if (!registerAndPrepare(jobNumber, true))
        return;

    auto* running = toolkit::Form::create<TfrmRunningWinC>(this);
    running->show();
    running->RunningWindow(true);
    bool failed = false;
    try {
        const TableValue site = ValidateTableValue("CMSMA", "02", Variant::arrayOf({""}), false);
        const std::string siteAddress =
            site.found && site.row.isArray() && site.row.highBound() >= site.row.lowBound()
            ? site.row.at(site.row.lowBound()).toText()
            : std::string();
        if (siteAddress.empty()) {
            ShowMessageBox("WebReportSiteUrl not Exists, Please Check the table WebReportConfig",
                           toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
            failed = true;
        } else {
            // One SendKey for the reachability request and the page.
            const std::string address = webReportAddress(siteAddress, jobNumber, sendKeyNow());
            std::string reason;
            if (!TKWDownLoad().GetAddress(address, ReachTimeLimit, reason)) {
                logLateBoundFailure("KWGetAddress", reason);
                ShowMessageBox(ToUIText("web报表网址配置不正确或无法访问！\r" + MessageTexts), toolkit::MsgDlgType::Error,
                               {toolkit::MsgDlgBtn::OK});
            } else {
                openWebPage(address);
            }
        }
    } catch (const std::exception& error) {
        RecordError(error.what());
        failed = true;
    }
    if (failed)
        ShowMessageBox(GetLocalText("TfrmBaseRpt", "sFailedOpenRep", true, "开启报表失败! "), toolkit::MsgDlgType::Error,
                       {toolkit::MsgDlgBtn::OK});
    running->RunningWindow(false);
    running->free();
}

} // namespace corvane::module
