#pragma once

#include "module/framework/kw_form.h"
#include "module/framework/system_settings.h"

#include "appserver/client/data_set.h"

#include <corvane/controller.h>
#include <corvane/variant.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::appserver {
class ServerConnection;
}

namespace corvane::toolkit {
class Button;
class Control;
class Label;
class ListItem;
class ListView;
class MaskEdit;
class MenuItem;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
class ToolButton;
} // namespace corvane::toolkit

namespace corvane::module {

/// The generic condition form every report or batch program's form derives from. It
/// takes the host's login, reads the program record and the company's settings through
/// the manager's services, connects to the application server, turns what the user
/// entered into the condition arrays, and keeps the user's messages. Descendants extend
/// it by overriding the virtual operations, each override calling the inherited one
/// first; operations that fill arrays or check input return false to stop a run after
/// reporting their own message.
class TfrmBaseGene : public TKWForm {
public:
    explicit TfrmBaseGene(toolkit::Component* owner = nullptr);
    ~TfrmBaseGene() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    // Identity and host parameters -------------------------------------------------------
    const std::string& ModuleFileName() const { return m_moduleFileName; }
    /// Library mode when the file has the shared-library extension; standalone, setting
    /// it initialises the form at once with the test login.
    void setModuleFileName(const std::string& fileName);
    bool LibraryMode() const { return m_libraryMode; }

    Variant Manager;
    Variant Counter;
    Variant Validator;
    Variant LookupWindow;
    Variant AppServer;
    bool LocalServer = false;
    std::string UserID, CompanyID, DbName;
    std::int64_t HostWindow = 0;
    Variant HostExtra;
    std::string CompanyTitle;
    std::string ProgramCode;
    std::string ProgramTitle;
    std::string ProgramTitleRaw;
    std::string ServerClassName;
    std::string ProgramType = "R";
    std::string VersionText = "870401-0.00.00";
    int EnvCount = 9;
    int OptionCount = 1;
    int BaseOptionCount = 1;
    Variant Conditions;
    std::int32_t ProductID = DefaultProductID;
    bool RegisterQueryJob = false;
    /// Bit value 4: obtain the lookup window object.
    std::uint8_t LookupOptions = 0;
    std::u16string BaseLimited;
    bool LookupFlag7 = false;
    bool LookupFlag8 = false;
    bool Interactive = true;
    bool AutoRun = false;
    bool UseNames = true;
    Variant HostRequest = Variant::null();
    std::int32_t ResultCode = 0;
    Variant ResultValue;
    toolkit::ComponentRef<toolkit::Control> LastFocused;
    std::vector<std::string> PageEndControls;
    bool DirectQuery = false;
    std::string SchemeProperties;
    std::vector<std::string> RelativeDateList;
    bool SystemPageArranged = false;
    bool PageChanging = false;
    bool CheckFailed = false;
    std::string MessageCodes;
    std::string MessageTexts;

    /// What the manager answers when it cannot give its product identifier.
    static constexpr std::int32_t DefaultProductID = 9;

    // Virtual operations in the order descendants know them --------------------------
    virtual void ArrangeSystemPage();
    virtual bool CollectConditions();
    virtual void InitProgramInfo();
    virtual void PickPhrase(toolkit::Control* control);
    virtual void SetRequiredFields(const std::string& fieldList);
    /// Runs the program's server module in this process with the run array of its
    /// arguments; true when its run returned normally. Only a report layer has one.
    virtual bool RunServerModule(const std::string& jobNumber, const std::string& programCode,
                                 const std::string& reportKey, int runMode, const Variant& values,
                                 const std::string& dbName, const std::string& programType,
                                 const std::string& serverClassName, const std::string& userID,
                                 const std::string& companyID, const std::string& extName);
    virtual void ConvertDataSetTexts();
    virtual void PrepareForm();
    virtual bool InitWithParams(const Variant& params);
    virtual bool GetOptionValues(Variant& values, int offset);
    virtual bool ApplyHostConditions(const Variant& conditions);
    virtual bool GetEnvValues(Variant& environment, int count);
    virtual bool GetOptionCaptions(Variant& captions, int offset);
    virtual void AfterPowerInfo();
    virtual Variant GetLookupData(const std::string& table, const std::string& kind, const Variant& filter,
                                  const std::string& text, bool multi);
    virtual void ConnectionReady(appserver::ServerConnection& connection);
    /// Stores the current values as the scheme `name` on the server (InsertConTable).
    virtual bool SaveScheme(const std::string& propertyList, const std::string& name, bool replace);
    virtual bool LoadScheme(const std::string& propertyList, const std::string& valueList);
    /// The user's schemes of this program from the server into the list; false without
    /// a server. Raises what the server raised.
    virtual bool RefreshSchemeList();
    virtual void AfterSchemeLoaded();
    /// The value a scheme stores for a date control: its date moved by its rule in
    /// RelativeDateList (a range gives begin, chr(3), end); nullopt when it has no rule.
    std::optional<std::string> SaveValueOfDateField(toolkit::Control& control,
                                                    const std::vector<std::string>& relativeDates);
    /// The value list of a property list (one line per entry).
    virtual bool SchemeValues(const std::string& propertyList, std::string& valueList);
    virtual bool ExecuteHostCommand(int mode);
    virtual void BeforeRestoreValue(toolkit::Control& control, const std::string& value);
    virtual void AfterRestoreValue(toolkit::Control& control, const std::string& value);
    /// F2, lookup buttons and OpenWindowRequest.
    virtual void OpenLookup(int key, toolkit::Control* control);

    // Lifecycle and host ---------------------------------------------------------------
    /// The host's request (from PassRequest or Notify): [mode, [byName, conditions]].
    void ApplyHostRequest(const Variant& request);
    bool CheckConditionNames(const Variant& conditions);
    void SetOptionCount(int n);
    /// Closes the connection; the server table of the client settings. False when a
    /// message is pending (it is reported again).
    bool ConfigureConnection();
    bool ConnectToServer();
    /// Stores the permission record [1..5] the server's GetPower answered.
    void StorePowerInfo(const Variant& power);
    appserver::ServerConnection& MainMidas() { return *m_connection; }
    /// The help topic F1 asks for, "" when the program code has none.
    std::string HelpTopic() const;
    void ShowHelp();

    // System settings -------------------------------------------------------------------
    void LoadSystemSettings();
    std::string GetSystemSetting(const std::string& name) const;
    /// "Sys001": 1 to 5, 1 when not set.
    int DateFormatType() const;
    /// "Sys002": "/" when not set.
    std::string DateSeparator() const;

    struct TableValue {
        bool found = false;
        Variant row;
    };
    TableValue ValidateTableValue(const std::string& table, const std::string& kind, const Variant& keys, bool query);

    // Messages ---------------------------------------------------------------------------
    std::string GetMessageText(const std::string& type, const std::string& number);
    void ReportMessage(const std::string& request);
    void RecordError(const std::string& text);
    int ShowCodedMessage(const std::string& type, const std::string& number, const std::vector<std::string>& arguments,
                         toolkit::MsgDlgButtons buttons = {});
    int ShowMessageDialog(const std::string& text, toolkit::MsgDlgType kind, toolkit::MsgDlgButtons buttons);

    // Date and required fields ---------------------------------------------------------
    std::string DateMask() const;
    std::string YearMonthMask() const;
    std::string BlankDate() const;
    std::string BlankYearMonth() const;
    std::string ToStorageDate(const std::string& text) const;
    std::string ToStorageYearMonth(const std::string& text) const;
    /// A stored date (eight digits) or year-month (six digits) as the user sees it.
    std::string DisplayDate(const std::string& stored) const;
    std::string DisplayYearMonth(const std::string& stored) const;
    const std::string& DateFields() const { return m_dateFields; }
    const std::string& YearMonthFields() const { return m_yearMonthFields; }
    void SetDateFields(const std::string& list);
    void SetYearMonthFields(const std::string& list) { m_yearMonthFields = list; }
    bool DateCheck(toolkit::Control& control, bool entering, bool yearMonth = false);
    const std::string& RequiredFields() const { return m_requiredSpec; }
    bool CheckRequired(const std::string& fieldList);
    void DateFieldEnter(toolkit::Component& sender);
    void DateFieldExit(toolkit::Component& sender);
    void RequiredExit(toolkit::Component& sender);

    toolkit::Event<void(toolkit::Component&)> OnDateFieldEnter;
    toolkit::Event<void(toolkit::Component&)> OnDateFieldExit;
    toolkit::Event<void(toolkit::Component&)> OnRequiredExit;

    // Lookups ----------------------------------------------------------------------------
    std::string PickDate(const std::string& text, bool fullDate);
    struct LookupResult {
        bool found = false;
        Variant value;
    };
    LookupResult CheckLookupValue(const std::string& table, const std::string& kind, const Variant& keys,
                                  const std::string& failureType, int index);
    Variant QueryCounter(const std::string& name, const Variant& arguments);
    /// A lookup for one inner control of a selection panel: its ValueList takes rows,
    /// its BeginEdit or FinalEdit one value. `allColumns` false keeps columns 0 to 3.
    void OpenPanelLookup(toolkit::Control* control, const std::string& table, const std::string& kind,
                         const Variant& filter, const std::string& text, bool allColumns);

    // Conditions -------------------------------------------------------------------------
    /// The saved value line of one property-list entry.
    std::string SchemeValueOf(const std::string& controlName, const std::string& propertyName);
    /// Writes a selection panel's value element at `index` of `values`; below 0 the
    /// whole value replaces `values`. Range mode: [chr(4), begin, final]; list mode:
    /// [chr(5), row 1, ...], each row [first column, further cells...].
    void PutPanelValue(toolkit::Control& panel, Variant& values, int index);

    // Controls of the form -------------------------------------------------------------
    toolkit::Panel* pnlCondition = nullptr;
    toolkit::PageControl* pgOption = nullptr;
    toolkit::TabSheet* tsOption1 = nullptr;
    toolkit::TabSheet* tsOption2 = nullptr;
    toolkit::Label* lblToday = nullptr;
    toolkit::MaskEdit* edPrintDate = nullptr;
    toolkit::SpeedButton* btnPrintDate = nullptr;
    toolkit::Panel* Panel1 = nullptr;
    toolkit::Button* btnOk = nullptr;
    toolkit::Button* btnCancel = nullptr;
    toolkit::ListView* lstCondition = nullptr;
    toolkit::ToolButton* btnInsert = nullptr;
    toolkit::ToolButton* btnOpen = nullptr;
    toolkit::ToolButton* btnDelete = nullptr;
    toolkit::ToolButton* ToolButton1 = nullptr;
    toolkit::MenuItem* N2 = nullptr;
    toolkit::MenuItem* N3 = nullptr;
    toolkit::MenuItem* N7 = nullptr;
    toolkit::MenuItem* N8 = nullptr;
    toolkit::MenuItem* N9 = nullptr;
    toolkit::MenuItem* N10 = nullptr;

    // Read-only views published for hosts and tools that reach the form by property name.
    const std::string& messageCodes() const { return MessageCodes; }
    const std::string& messageTexts() const { return MessageTexts; }
    const std::string& programCode() const { return ProgramCode; }
    const std::string& programTitle() const { return ProgramTitle; }
    const std::string& companyTitle() const { return CompanyTitle; }
    bool localServer() const { return LocalServer; }
    bool appServerConnected() const { return !AppServer.isEmpty(); }
    bool checkFailed() const { return CheckFailed; }
    Variant conditions() const { return Conditions; }

    // Handlers named in the form's resource -----------------------------------------
    void FormShow(toolkit::Component& sender);
    void FormClose(toolkit::Component& sender, toolkit::CloseAction& action);
    void btnCancelClick(toolkit::Component& sender);
    void btnOkClick(toolkit::Component& sender);
    virtual void pgOptionChange(toolkit::Component& sender);
    void pgOptionChanging(toolkit::Component& sender, bool& allowChange);
    void tsOption2Show(toolkit::Component& sender);
    /// Save: the focused control's checks first; the job layer asks for the name.
    virtual void btnInsertClick(toolkit::Component& sender);
    void btnOpenClick(toolkit::Component& sender);
    void btnDeleteClick(toolkit::Component& sender);
    /// A scheme renamed in place: blank, longer than 20 GBK bytes or a name in use is
    /// refused with a box and the old caption stays.
    void lstConditionEdited(toolkit::Component& sender, toolkit::ListItem* item, std::string& text);
    void N7Click(toolkit::Component& sender);
    void N8Click(toolkit::Component& sender);
    void N9Click(toolkit::Component& sender);
    void N10Click(toolkit::Component& sender);
    void ToolButton1Click(toolkit::Component& sender);

    /// The control that has the focus (the form's active control).
    toolkit::Control* focusedControl() const;
    /// Focuses the first enabled control of a page in tab order.
    void FocusFirstControl(toolkit::TabSheet* page);

protected:
    void created() override;
    void beforeDestruction() override;
    void keyDown(int& key, toolkit::ShiftState shift) override;
    void keyPress(char16_t& key) override;
    void openWindowRequest(toolkit::Control& target) override;
    void resized() override;
    void moved() override;
    void controlFocused(toolkit::Control& control) override;

private:
    bool cancelFocused() const;
    void repaintHostWindow();
    void recordColors();
    void hookDateFields(bool hook);
    void restoreRequiredHooks();
    std::string requiredHookKey(const std::string& name) const;
    void CreateServiceObjects();
    void CreateLookupWindowObject();
    void ReadProgramRecord();
    void moveToPage(bool forward);
    bool isPageEndControl(toolkit::Control* control) const;
    bool checkArray(const Variant& array, int expected, const std::string& labelKey, const std::string& labelDefault);
    std::string localText(const std::string& key, const std::string& defaultText) const;
    Variant fromDB(const Variant& value) const;
    Variant toDB(const Variant& value) const;
    void SetUpSchemeList();
    std::optional<std::size_t> schemeRecord(const std::string& caption) const;
    void setSchemeViewStyle(int index);

protected:
    /// A server's refusal: recorded and shown in an error box.
    void ReportServerError(const std::exception& error);

private:
    std::string m_moduleFileName;
    bool m_libraryMode = false;
    bool m_initialised = false;
    SystemSettings m_settings;
    std::unique_ptr<appserver::ServerConnection> m_connection;
    std::string m_dateFields;
    std::string m_yearMonthFields;
    std::string m_requiredSpec;
    std::map<std::string, std::string> m_colors;  ///< "name=" / "name.edBegin=" keys, colour values
    std::map<std::string, toolkit::Event<void(toolkit::Component&)>> m_savedHandlers; ///< "name.OnEnter"
    bool m_requiredHooked = false;
    appserver::DataSet m_schemes; ///< the client's copy of the scheme data set
    int m_viewStyleCounter = 0;   ///< ToolButton1's step through the view styles
};

} // namespace corvane::module
