#pragma once

#include "module/framework/base_gene.h"

#include <corvane/variant.h>

#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {
class BitBtn;
class ComboBox;
class GroupBox;
class MenuItem;
class PopupMenu;
class SpinEdit;
} // namespace corvane::toolkit

namespace corvane::module {

class TBitCheckBox;
class TF2Button;
class TGSpeedButton;
class TKwEdit;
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
    /// System setting "StartupPortal" ("Y": recipients are portal users) and "Portal WS"
    /// (the portal's web-service address), read anew at each press of btnNotify.
    std::string PortalEnabled;
    std::string PortalServiceUrl;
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
    bool InitWithParams(const Variant& params) override;
    bool GetEnvValues(Variant& environment, int count) override;
    void AfterPowerInfo() override;
    void ConnectionReady(appserver::ServerConnection& connection) override;
    void OpenLookup(int key, toolkit::Control* control) override;

    /// The company's setting of that key in KWTINTMA, through the host's SimpleSQL; the
    /// current value when there is none or the host cannot say.
    std::string ReadIntSetting(const std::string& key, const std::string& current);

    /// The computer's name, "Unknown" when it cannot be read (at most 15 characters).
    static std::string GetWorkstationName();
    /// The recipients XML a fresh notice starts with: the user alone, by message.
    static std::string DefaultNotifyXml(const std::string& userID);
    /// Environment entry 12: the recipients XML of a ticked notice (edition 9.0), or the
    /// alarm code (edition 7.0): 1 none, 2 message only, 3 pager only, 4 both.
    Variant NoticeEntry() const;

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
    /// Edition 7.0, in place of the notice: the job's alarm shows a message ("显示讯息"),
    /// calls a pager ("B.B.CALL"), both or neither.
    TBitCheckBox* chkAlarmMessage = nullptr;
    TBitCheckBox* chkAlarmBBCall = nullptr;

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
    // The cycle mode and its detail panels.
    toolkit::GroupBox* gbCycleStyle = nullptr;
    TKwRadioButton* rdoEveryday = nullptr;
    TKwRadioButton* rdoEveryWeek = nullptr;
    TKwRadioButton* rdoEveryMonth = nullptr;
    TKwRadioButton* rbEveryHour = nullptr;
    toolkit::Panel* pnDay = nullptr;
    TKwSpinEdit* meDay = nullptr;
    toolkit::Panel* pnWeek = nullptr;
    TKwSpinEdit* meWeek = nullptr;
    toolkit::ComboBox* cboDayofWeek = nullptr;
    toolkit::Panel* pnMonth = nullptr;
    TKwRadioButton* rdomonth_1 = nullptr;
    TKwSpinEdit* meMonth_M1 = nullptr;
    TKwSpinEdit* meMonth_D = nullptr;
    TKwRadioButton* rdomonth_2 = nullptr;
    TKwSpinEdit* meMonth_M2 = nullptr;
    toolkit::ComboBox* cbo1Month_M2 = nullptr;
    toolkit::ComboBox* cbo2Month_M2 = nullptr;
    toolkit::Panel* pnEveryHour = nullptr;
    TKwEdit* edEveryHour = nullptr;
    // The cycle range.
    toolkit::GroupBox* gbCycleRang = nullptr;
    toolkit::Label* lblPeriod11 = nullptr;
    toolkit::MaskEdit* meStartDate = nullptr;
    TKwRadioButton* rbCycleRang_1 = nullptr;
    TKwRadioButton* rbCycleRang_2 = nullptr;
    TKwSpinEdit* meCycleRang_2 = nullptr;
    TKwRadioButton* rbCycleRang_3 = nullptr;
    toolkit::MaskEdit* meEndDate = nullptr;
    // The dynamic-field editor: a range condition's two rows (pnSp) or a date's one (pnEdit).
    toolkit::GroupBox* gbDynamicFields = nullptr;
    toolkit::ComboBox* cbocondition = nullptr;
    toolkit::Panel* pnSp = nullptr;
    toolkit::Panel* pnEdit = nullptr;
    TBitCheckBox* spChangeDate_B = nullptr;
    TKwSpinEdit* seDay_B1 = nullptr;
    toolkit::ComboBox* cboDay_B1 = nullptr;
    toolkit::ComboBox* cboDay_B2 = nullptr;
    TKwSpinEdit* seDay_B2 = nullptr;
    TBitCheckBox* spChangeDate_E = nullptr;
    TKwSpinEdit* seDay_E1 = nullptr;
    toolkit::ComboBox* cboDay_E1 = nullptr;
    toolkit::ComboBox* cboDay_E2 = nullptr;
    TKwSpinEdit* seDay_E2 = nullptr;
    TBitCheckBox* edChangeDate = nullptr;
    TKwSpinEdit* seDay1 = nullptr;
    toolkit::ComboBox* cboDay1 = nullptr;
    toolkit::ComboBox* cboDay2 = nullptr;
    TKwSpinEdit* seDay2 = nullptr;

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
    // The periodic page's handlers.
    void rdoEverydayClick(toolkit::Component& sender);
    void rdoEveryWeekClick(toolkit::Component& sender);
    void rdoEveryMonthClick(toolkit::Component& sender);
    void rdomonth_1Click(toolkit::Component& sender);
    void rdomonth_2Click(toolkit::Component& sender);
    void rbEveryHourClick(toolkit::Component& sender);
    void rbCycleRang_1Click(toolkit::Component& sender);
    void rbCycleRang_2Click(toolkit::Component& sender);
    void rbCycleRang_3Click(toolkit::Component& sender);
    void meCycleRang_2Change(toolkit::Component& sender);
    void meEndDateChange(toolkit::Component& sender);
    /// An end date before the start date fails the check (E;100082) and keeps the focus.
    void meEndDateExit(toolkit::Component& sender);
    /// Leaving a count (days, weeks, months, repetitions): "1" unless a non-zero integer.
    void CountExit(toolkit::Component& sender);
    /// Leaving the day of the month: "1" unless a non-zero integer, at most "31".
    void meMonth_DExit(toolkit::Component& sender);
    /// Leaving a run-time or rule number: "0" unless a non-zero integer.
    void ZeroExit(toolkit::Component& sender);
    void edEveryHourExit(toolkit::Component& sender);
    /// Digits, backspace and one decimal point after at least one character.
    void edEveryHourKeyPress(toolkit::Component& sender, char16_t& key);
    void cboconditionChange(toolkit::Component& sender);
    void spChangeDate_BClick(toolkit::Component& sender);
    void spChangeDate_EClick(toolkit::Component& sender);
    void edChangeDateClick(toolkit::Component& sender);
    void cboDay_B2Change(toolkit::Component& sender);
    void cboDay_E2Change(toolkit::Component& sender);
    void cboDay2Change(toolkit::Component& sender);
    void DynamicFieldEnter(toolkit::Component& sender);
    void DynamicFieldChange(toolkit::Component& sender);
    /// After the inherited step, mirrors the periodic run on the system-options page.
    void pgOptionChange(toolkit::Component& sender) override;
    void tsPeriodOptionShow(toolkit::Component& sender);
    void chkNotifyClick(toolkit::Component& sender);
    void btnNotifyClick(toolkit::Component& sender);
    /// Save: the inherited checks, the scheme dialog's name and rules, the save, the list.
    void btnInsertClick(toolkit::Component& sender) override;

protected:
    void created() override;
    /// The system-options page's own part of each edition: the completion notice and the
    /// hourly cycle (9.0), or the alarm check boxes (7.0).
    std::vector<std::string> resourceParts(std::string_view className) const override;

    /// Joins required-field parts: each part but the last followed by a comma when it is
    /// not empty, the last part as it is.
    static std::string JoinRequiredParts(const std::vector<std::string>& parts);
    /// Hands a job-option list to SetRequiredFields with OptionFieldsChanging set.
    void HandOptionFields(const std::string& fieldList);

private:
    // One row of the dynamic-field editor.
    struct RuleRow {
        TBitCheckBox* changes;
        TKwSpinEdit* offset;
        toolkit::ComboBox* unit;
        toolkit::ComboBox* operation;
        TKwSpinEdit* days;
    };
    RuleRow beginRow() const { return {spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2}; }
    RuleRow endRow() const { return {spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2}; }
    RuleRow dateRow() const { return {edChangeDate, seDay1, cboDay1, cboDay2, seDay2}; }
    /// The value type ("D" or "M") of the entry the editor shows.
    std::string editedValueType() const;
    void enableRuleRow(const RuleRow& row, bool endOfRange);
    void enableAmount(const RuleRow& row);
    /// Fills cbocondition and DynamicFields from the form's date and year-month fields.
    void listDynamicFields();
    /// Shows one cycle mode's detail panel and makes its fields required.
    void showCycleMode(toolkit::Panel* shown, const char* requiredFields);
    void handCycleFields();
    /// The dynamic-field array of a submission: [n, entry 1 + index, ...].
    Variant dynamicFieldArray(const Variant& captions) const;
    Variant periodicArray() const;

    void setOkGlyph(toolkit::BitBtn* source);
    void placeSpdButton();
    void showPeriodTab(bool show);

    toolkit::BitBtn* m_okGlyphSource = nullptr;
};

} // namespace corvane::module
