#pragma once

#include "module/framework/base_gene.h"

#include <corvane/variant.h>

#include <string>
#include <vector>

namespace corvane::toolkit {
class BitBtn;
class GroupBox;
class MenuItem;
class PopupMenu;
class SpinEdit;
} // namespace corvane::toolkit

namespace corvane::module {

class TBitCheckBox;
class TF2Button;
class TGSpeedButton;
class TKwRadioButton;
class TKwSpinEdit;

/// The job-options layer of the condition-form chain. It adds to the system-options page
/// when the job's information is generated (at once, through the job queue, or at a set
/// date and time) and the completion notice, the periodic toggle and page, and the OK
/// drop-down that decides whether the form closes after a successful submission. On OK
/// it collects the conditions, adds the job options, widens every text and submits the
/// whole to the application server's Request, then reports the request number or the
/// server's error.
class TfrmBaseOpt : public TfrmBaseGene {
public:
    explicit TfrmBaseOpt(toolkit::Component* owner = nullptr);
    ~TfrmBaseOpt() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    // Job-option state -------------------------------------------------------------------
    /// Close the form after a successful submission (the OK drop-down's last choice).
    bool ExitAfterOk = true;
    /// Recipients XML of the completion notice; cleared at every InitWithParams.
    std::string NotifyXml;
    /// "edDate" while the at-time choice is active.
    std::string RequiredTimeField;
    /// Required controls of the current cycle mode and cycle range.
    std::string RequiredScheduleFields;
    std::string RequiredRangeField;
    /// The form's required-field list as it stood when the periodic page was first prepared.
    std::string SavedRequiredFields;
    /// True only while a job-option handler hands its list to SetRequiredFields.
    bool OptionFieldsChanging = false;

    // Periodic state ------------------------------------------------------------------------
    /// [kind, detail]: 0 every N days, 1 weekly, 2 monthly, 3 every so many hours.
    Variant Schedule;
    /// Eight digits, or empty when there is none (every-hours schedules).
    std::string FirstRunDate;
    /// Relative-date entries, one per item of the periodic page's condition list.
    std::vector<std::string> DynamicFields;
    bool PeriodPageFresh = false;
    bool EditingDynamicField = false;

    // Virtual operations this layer introduces, in slot order --------------------------
    /// Asks the server for the user's permission record of this program.
    virtual void LoadPowerInfo();
    virtual void InitPeriodPage();
    virtual void BuildSchedule();
    virtual void StoreDynamicField();
    /// Appends "name.property;" to SchemeProperties for every named control of the
    /// condition pages (not the system-options or periodic page).
    virtual void ListStoredControls();

    // Overrides of the generic form -----------------------------------------------------
    void ArrangeSystemPage() override;
    bool CollectConditions() override;
    void InitProgramInfo() override;
    /// Merges the new list with the option-page or the condition-page entries of the
    /// current list, by whether a job-option handler is the caller.
    void SetRequiredFields(const std::string& fieldList) override;
    bool RunServerModule() override;
    bool InitWithParams(const Variant& params) override;
    bool GetEnvValues(Variant& environment, int count) override;
    void AfterPowerInfo() override;
    void ConnectionReady(appserver::ServerConnection& connection) override;
    void OpenLookup(int key, toolkit::Control* control) override;

    /// The first run date of a schedule from an eight-digit start date; "" when there is
    /// none (every-hours schedules) or it cannot be computed.

    /// The computer's name, "Unknown" when it cannot be read (at most 15 characters).
    static std::string GetWorkstationName();
    /// The recipients XML a fresh notice starts with: the user alone, by message.
    static std::string DefaultNotifyXml(const std::string& userID);

    /// The periodic toggle is down.
    bool PeriodicMode() const;
    /// The generation mode the options stand on: 0 job queue, 1 immediate, 2 at a time.
    int GenerationMode() const;

    // Controls of the system-options page ------------------------------------------------
    toolkit::GroupBox* grpGenTime = nullptr;
    TKwRadioButton* rdoRealTime = nullptr;
    TKwRadioButton* rdoQueue = nullptr;
    TKwRadioButton* rdoExceptTime = nullptr;
    toolkit::Panel* pnlTime = nullptr;
    toolkit::MaskEdit* edDate = nullptr;
    TF2Button* btnDate = nullptr;
    TKwSpinEdit* edHour = nullptr;
    TKwSpinEdit* edMin = nullptr;
    TKwSpinEdit* edSec = nullptr;
    toolkit::Label* lblHour = nullptr;
    toolkit::Label* lblMin = nullptr;
    toolkit::Label* lblSec = nullptr;
    TBitCheckBox* chkNotify = nullptr;
    TF2Button* btnNotify = nullptr;

    // The button panel ---------------------------------------------------------------------
    /// Toggle (AllowAllUp, own group): down = periodic job.
    toolkit::SpeedButton* btnPeriod = nullptr;
    toolkit::SpeedButton* btnSpd = nullptr;
    toolkit::PopupMenu* pmOKExit = nullptr;
    toolkit::MenuItem* miOKExit = nullptr;
    toolkit::MenuItem* miOKNoExit = nullptr;
    /// Hidden holders of btnOk's two glyphs: stay open, close after OK.
    toolkit::BitBtn* btnOK01 = nullptr;
    toolkit::BitBtn* btnOK02 = nullptr;

    // The periodic page (its tab shows only while btnPeriod is down) ---------------------
    toolkit::TabSheet* tsPeriodOption = nullptr;
    TKwSpinEdit* sePeriodHour = nullptr;
    TKwSpinEdit* sePeriodMin = nullptr;
    toolkit::MaskEdit* meStartDate = nullptr;
    toolkit::MaskEdit* meEndDate = nullptr;

    /// The glyph holder whose picture btnOk shows (btnOK02 or btnOK01).
    toolkit::BitBtn* okGlyphSource() const { return m_okGlyphSource; }

    // Handlers named in the form's resource ---------------------------------------------
    void FormShow(toolkit::Component& sender);
    virtual void btnOkClick(toolkit::Component& sender);
    virtual void btnCancelClick(toolkit::Component& sender);
    /// Bound to both rdoQueue and rdoRealTime.
    virtual void rdoQueueClick(toolkit::Component& sender);
    virtual void rdoExceptTimeClick(toolkit::Component& sender);
    virtual void btnPeriodClick(toolkit::Component& sender);
    void btnSpdClick(toolkit::Component& sender);
    void miOKExitClick(toolkit::Component& sender);
    void miOKNoExitClick(toolkit::Component& sender);
    void chkNotifyClick(toolkit::Component& sender);
    void btnNotifyClick(toolkit::Component& sender);
    /// Save: the inherited checks, the scheme dialog's name and rules, the save, the list.
    void btnInsertClick(toolkit::Component& sender) override;

protected:
    void created() override;

    /// Joins required-field parts: each part but the last followed by a comma when it is
    /// not empty, the last part as it is.
    static std::string JoinRequiredParts(const std::vector<std::string>& parts);
    /// Hands a job-option list to SetRequiredFields with OptionFieldsChanging set.
    void HandOptionFields(const std::string& fieldList);

private:
    void setOkGlyph(toolkit::BitBtn* source);
    void placeSpdButton();
    void showPeriodTab(bool show);

    toolkit::BitBtn* m_okGlyphSource = nullptr;
};

} // namespace corvane::module
