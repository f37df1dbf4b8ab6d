/*
 * Base of the condition forms. InitWithParams runs the start-up: it reads user, company and
 * database from the host's parameter array, then calls PrepareForm (service objects, product id,
 * InitProgramInfo, lookup window). It checks the form's subsystem against ProgramCode and opens
 * the application-server connection. Afterwards the form handles showing, keys, focus, page
 * movement and host requests. Derived forms fill in the hooks left empty here: ConnectionReady,
 * AfterPowerInfo, ApplyHostConditions, ExecuteHostCommand and btnOkClick. beforeDestruction
 * releases every service object and the connection before the base teardown.
 */
#include "module/framework/base_gene.h"

#include "module/edition/edition.h"
#include "module/framework/control_access.h"
#include "module/framework/host_request.h"
#include "module/framework/late_bound.h"
#include "module/framework/permission_record.h"
#include "module/framework/server_link.h"
#include "config/corvane_ini_c.h"
#include "module/env/text_routines.h"
#include "platform/system_info.h"

#include "appserver/client/server_connection.h"

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/file_properties.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/mask_edit.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit/string_grid.h"
#include "toolkit/tab_sheet.h"
#include "toolkit/tool_button.h"
#include "platform/text.h"

#include <corvane/dispatch.h>


#include <algorithm>
#include <exception>
#include <filesystem>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

// The late-bound class whose object supplies the counter, validator, lookup window, help and
// product id.
constexpr const char* ManagerClass = "VantorWorkCenter.Manager";

// The test login of the standalone executable.
constexpr const char* StandaloneUser = "796";
constexpr const char* StandaloneCompany = "DEMO";

// Compared ignoring case, so "X.DLL" also counts as a library.
bool isLibraryExtension(const std::string& extension)
{
    return platform::equalsNoCase(extension, ".so") || platform::equalsNoCase(extension, ".dll") || platform::equalsNoCase(extension, ".dylib");
}

} // namespace

TfrmBaseGene::TfrmBaseGene(Component* owner)
    : TKWForm(owner)
    , m_connection(std::make_unique<appserver::ServerConnection>())
{
}

TfrmBaseGene::~TfrmBaseGene() = default;

const toolkit::PropertyTable& TfrmBaseGene::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmBaseGene", TKWForm::properties())
        .addEvent("OnDateFieldEnter", &TfrmBaseGene::OnDateFieldEnter)
        .addEvent("OnDateFieldExit", &TfrmBaseGene::OnDateFieldExit)
        .addEvent("OnRequiredExit", &TfrmBaseGene::OnRequiredExit)
        .add("MessageCodes", &TfrmBaseGene::messageCodes)
        .add("MessageTexts", &TfrmBaseGene::messageTexts)
        .add("ProgramCode", &TfrmBaseGene::programCode)
        .add("ProgramTitle", &TfrmBaseGene::programTitle)
        .add("CompanyTitle", &TfrmBaseGene::companyTitle)
        .add("LocalServer", &TfrmBaseGene::localServer)
        .add("AppServerConnected", &TfrmBaseGene::appServerConnected)
        .add("CheckFailed", &TfrmBaseGene::checkFailed)
        .add("Conditions", &TfrmBaseGene::conditions)
        .handler("FormShow", &TfrmBaseGene::FormShow)
        .handler("FormClose", &TfrmBaseGene::FormClose)
        .handler("btnOkClick", &TfrmBaseGene::btnOkClick)
        .handler("btnCancelClick", &TfrmBaseGene::btnCancelClick)
        .handler("pgOptionChange", &TfrmBaseGene::pgOptionChange)
        .handler("pgOptionChanging", &TfrmBaseGene::pgOptionChanging)
        .handler("tsOption2Show", &TfrmBaseGene::tsOption2Show)
        .handler("btnInsertClick", &TfrmBaseGene::btnInsertClick)
        .handler("btnOpenClick", &TfrmBaseGene::btnOpenClick)
        .handler("btnDeleteClick", &TfrmBaseGene::btnDeleteClick)
        .handler("lstConditionEdited", &TfrmBaseGene::lstConditionEdited)
        .handler("N7Click", &TfrmBaseGene::N7Click)
        .handler("N8Click", &TfrmBaseGene::N8Click)
        .handler("N9Click", &TfrmBaseGene::N9Click)
        .handler("N10Click", &TfrmBaseGene::N10Click)
        .handler("ToolButton1Click", &TfrmBaseGene::ToolButton1Click)
        .handler("DateFieldEnter", &TfrmBaseGene::DateFieldEnter)
        .handler("DateFieldExit", &TfrmBaseGene::DateFieldExit)
        .handler("RequiredExit", &TfrmBaseGene::RequiredExit)
        .field("pnlCondition", &TfrmBaseGene::pnlCondition)
        .field("pgOption", &TfrmBaseGene::pgOption)
        .field("tsOption1", &TfrmBaseGene::tsOption1)
        .field("tsOption2", &TfrmBaseGene::tsOption2)
        .field("lblToday", &TfrmBaseGene::lblToday)
        .field("edPrintDate", &TfrmBaseGene::edPrintDate)
        .field("btnPrintDate", &TfrmBaseGene::btnPrintDate)
        .field("Panel1", &TfrmBaseGene::Panel1)
        .field("btnOk", &TfrmBaseGene::btnOk)
        .field("btnCancel", &TfrmBaseGene::btnCancel)
        .field("lstCondition", &TfrmBaseGene::lstCondition)
        .field("btnInsert", &TfrmBaseGene::btnInsert)
        .field("btnOpen", &TfrmBaseGene::btnOpen)
        .field("btnDelete", &TfrmBaseGene::btnDelete)
        .field("ToolButton1", &TfrmBaseGene::ToolButton1)
        .field("N2", &TfrmBaseGene::N2)
        .field("N3", &TfrmBaseGene::N3)
        .field("N7", &TfrmBaseGene::N7)
        .field("N8", &TfrmBaseGene::N8)
        .field("N9", &TfrmBaseGene::N9)
        .field("N10", &TfrmBaseGene::N10);
    return table;
}

void TfrmBaseGene::created()
{
    TKWForm::created();
    // Under code page 950 the application takes its date separator from the platform's.
    if (SystemCodePage() == "950")
        toolkit::Application::instance().setDateSeparator(char16_t(static_cast<unsigned char>(platform::dateSeparator())));
    VersionText = "870401-0.00.00";
    toolkit::Application::instance().setHintHidePause(500000);
    CompanyID.clear();
    ProgramCode.clear();
    ProgramTitleRaw.clear();
    m_requiredSpec.clear();
    m_dateFields.clear();
    m_yearMonthFields.clear();
    // SystemPageArranged starts false, so the first tsOption2Show arranges the system page.
    CheckFailed = SystemPageArranged = PageChanging = false;
    Interactive = true;
    LastFocused = this;
    // Each event is bound to the handler of the same name that the property table registers.
    OnDateFieldEnter = toolkit::Event<void(Component&)>::bind(this, &TfrmBaseGene::DateFieldEnter, "DateFieldEnter");
    OnDateFieldExit = toolkit::Event<void(Component&)>::bind(this, &TfrmBaseGene::DateFieldExit, "DateFieldExit");
    OnRequiredExit = toolkit::Event<void(Component&)>::bind(this, &TfrmBaseGene::RequiredExit, "RequiredExit");
    if (edition().dataSetTextConversion)
        ConvertDataSetTexts();
    RelativeDateList.clear();
    // Every speed button that isLookupButton accepts is made flat.
    for (Component* component : components())
        if (auto* button = dynamic_cast<toolkit::SpeedButton*>(component); button && isLookupButton(*button))
            button->setFlat(true);
}

void TfrmBaseGene::setModuleFileName(const std::string& fileName)
{
    m_moduleFileName = fileName;
    const std::filesystem::path path(fileName);
    // The extension sets the mode. ".so", ".dll" or ".dylib" means a library loaded by a host;
    // anything else is a standalone executable, which logs itself in at once with the test login.
    m_libraryMode = isLibraryExtension(path.extension().string());
    // The whole login a host would pass: without a host window and extra value the form
    // would report incomplete parameters and close itself.
    if (!m_libraryMode)
        InitWithParams(Variant::arrayOf({StandaloneUser, StandaloneCompany, StandaloneCompany, 0, ""}));
}

// Initialisation -----------------------------------------------------------------------------

bool TfrmBaseGene::InitWithParams(const Variant& params)
{
    // Runs at most once: a second call, or one after CompanyID is set, returns false and changes
    // nothing.
    if (!CompanyID.empty() || m_initialised)
        return false;
    m_initialised = true;
    try {
        m_settings.clear();
        PageEndControls.clear();
        m_colors.clear();
        LookupWindow = Validator = Counter = Variant();
        BaseOptionCount = 1;
        MessageCodes.clear();
        MessageTexts.clear();
        if (edPrintDate)
            edPrintDate->setText("");
        HostRequest = Variant::null();
        UseNames = true;
        AutoRun = false;

        // A parameter array of any other shape counts as one without the elements.
        const bool isList = params.isArray() && params.dimensions() == 1;
        const std::int32_t low = isList ? params.lowBound() : 0;
        // high is the last index relative to the low bound. A five-element array gives 4, so
        // elements 0 to 4 are read; anything else gives -1, and every element takes its default.
        const std::int32_t high = isList ? params.highBound() - low : -1;
        auto element = [&](std::int32_t i) -> const Variant& { return params.at(low + i); };
        HostWindow = 0;
        if (high >= 3)
            HostWindow = scalarInteger(element(3));
        // Without element 4 the form reports E;000038 and posts its own close, but start-up
        // carries on.
        if (high > 3) {
            HostExtra = element(4);
        } else {
            ReportMessage("E;000038");
            postClose();
        }
        hide();
        UserID = high >= 0 ? scalarText(element(0)) : std::string();
        CompanyID = high >= 1 ? scalarText(element(1)) : std::string();
        DbName = high >= 2 ? scalarText(element(2)) : std::string();

        PrepareForm();

        // Characters 3 to 5 of the form's name must equal the first three of ProgramCode, ignoring
        // case. A name shorter than 6 gives "", which matches only an empty ProgramCode.
        const std::string subsystem = name().size() >= 6 ? name().substr(3, 3) : std::string();
        if (!platform::equalsNoCase(subsystem, ProgramCode.substr(0, 3))) {
            ReportMessage("E;000036");
            postClose();
            // A mismatch posts the close yet returns true, while a failed connection returns
            // false.
            return true;
        }
        m_connection->close();
        bool connected = false;
        // The connection is opened only when configuration succeeds and leaves a server name;
        // ConnectionReady lets a derived form adjust it first.
        if (ConfigureConnection()) {
            ConnectionReady(*m_connection);
            if (!m_connection->serverName().empty())
                connected = ConnectToServer();
        }
        if (!connected) {
            ReportMessage("E;000006");
            postClose();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

void TfrmBaseGene::PrepareForm()
{
    // The order matters. The service objects must exist before ProductID is read from the manager,
    // and before InitProgramInfo, whose program-record lookup uses the validator. The lookup
    // window comes last because InitProgramInfo sets LookupOptions.
    recordColors();
    CreateServiceObjects();
    try {
        ProductID = getMember(Manager, "ProductID").toInt32();
    } catch (const std::exception&) {
        // When the manager cannot give the member, DefaultProductID is used.
        ProductID = DefaultProductID;
    }
    InitProgramInfo();
    CreateLookupWindowObject();
}

void TfrmBaseGene::CreateServiceObjects()
{
    // Only a standalone executable creates the manager here; each object falls back to an empty
    // Variant when its call gives nothing.
    if (!m_libraryMode)
        Manager = tryCreateObject(ManagerClass).value_or(Variant());
    Counter = tryInvoke(Manager, "Com_Counter").value_or(Variant());
    try {
        LoadSystemSettings();
        CompanyTitle = GetSystemSetting("KWT002");
    } catch (const std::exception& error) {
        // A counter that cannot say the company's settings is no counter to use.
        logLateBoundFailure("GetSysInfo", error.what());
        Counter = Variant();
    }
    Validator = tryInvoke(Manager, "Com_Validator").value_or(Variant());
}

void TfrmBaseGene::CreateLookupWindowObject()
{
    // Only LookupOptions with bit value 4 set asks for the lookup window; InitProgramInfo sets it
    // to 0 for a derived form to change.
    if (!(LookupOptions & 4))
        return;
    LookupWindow = tryInvoke(Manager, "Com_F2Window").value_or(Variant());
}

void TfrmBaseGene::InitProgramInfo()
{
    SetDateFields("edPrintDate");
    ProgramType = "R";
    EnvCount = 9;
    LookupOptions = 0;

    const std::filesystem::path path(m_moduleFileName);
    const std::string file = path.filename().string();
    const std::string extension = path.extension().string();
    // A library loses its extension and one more character, an executable two, and never fewer
    // than 6 are kept: "abcd12c.so" gives 10 - 3 - 1 = 6, so "ABCD12".
    const long n = static_cast<long>(file.size()) - static_cast<long>(extension.size()) - (m_libraryMode ? 1 : 2);
    ProgramCode = platform::uppered(file.substr(0, static_cast<std::size_t>(std::max<long>(n, 6))));
    ServerClassName = ProgramCode + "S.Class1";
    ReadProgramRecord();
    SetOptionCount(0);
}

void TfrmBaseGene::ReadProgramRecord()
{
    try {
        const TableValue record = ValidateTableValue("ADMMB", "01", Variant::arrayOf({ProgramCode}), false);
        // Offsets are from the row's low bound: element 0 is the title, element 4 is "Y" to
        // register the query job, and element 7 replaces the title under UI code page 437.
        if (record.found && record.row.isArray() && record.row.dimensions() == 1) {
            const Variant& row = record.row;
            const std::int32_t low = row.lowBound();
            if (row.highBound() >= low)
                ProgramTitle = scalarText(row.at(low));
            RegisterQueryJob = row.highBound() >= low + 4 && scalarText(row.at(low + 4)) == "Y";
            if (row.highBound() >= low + 7 && UICodePage() == "437")
                ProgramTitle = scalarText(row.at(low + 7));
        }
    } catch (const std::exception&) {
        // On failure the program code serves as the title.
        ProgramTitle = ProgramCode;
        RegisterQueryJob = false;
    }
    // Keeps the title as read, before ApplyHostRequest may convert ProgramTitle.
    ProgramTitleRaw = ProgramTitle;
}

void TfrmBaseGene::SetOptionCount(int n)
{
    // While OptionCount has not grown past BaseOptionCount, n is added to the base: base 1 and n 2
    // give 3. Once it is above the base, n replaces it as given.
    if (OptionCount <= BaseOptionCount)
        OptionCount = n + BaseOptionCount;
    else
        OptionCount = n;
}

void TfrmBaseGene::ConvertDataSetTexts()
{
    // The scheme data set is read as rows of the connection (no display fields to convert).
}

TfrmBaseGene::TableValue TfrmBaseGene::ValidateTableValue(const std::string& table, const std::string& kind,
                                                           const Variant& keys, bool query)
{
    TableValue result;
    try {
        // Keys go to database form first; without a validator the result stays "not found".
        const Variant dbKeys = toDB(keys);
        if (Validator.isEmpty())
            return result;
        trySetMember(Validator, "ProductID", Variant(ProductID));
        trySetMember(Validator, "BaseLimited", Variant(BaseLimited));
        // The fifth argument is the slot the row is read back from after the call.
        std::vector<Variant> args{Variant(table), Variant(kind), Variant(DbName), dbKeys, Variant()};
        result.found = invokeMember(Validator, query ? "QueryData" : "CheckValue", args).toBool();
        result.row = TextsConverted() ? fromDB(args[4]) : args[4];
    } catch (const std::exception&) {
        // Any failure gives "not found" with an empty row.
        result = TableValue();
    }
    return result;
}

// System settings -----------------------------------------------------------------------------

void TfrmBaseGene::LoadSystemSettings()
{
    // Exceptions from the counter reach CreateServiceObjects, which then drops the counter.
    m_settings.load(invokeMember(Counter, "GetSysInfo", {Variant(CompanyID)}));
}

std::string TfrmBaseGene::GetSystemSetting(const std::string& name) const
{
    std::string value;
    try {
        value = m_settings.value(name).value_or("");
    } catch (const std::exception&) {
        value.clear();
    }
    // With the edition's inventory-category option, an empty SYS007 to SYS010 (in any case) gets a
    // fixed label chosen by UI code page. Any other empty value returns without the conversion
    // below.
    if (value.empty() && edition().inventoryCategoryLabels) {
        static const char* const english[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
        static const char* const chinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三", "商品分类方式四"};
        static const char* const names[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
        const std::string upper = platform::uppered(name);
        for (int i = 0; i < 4; ++i)
            if (upper == names[i])
                return UICodePage() == "437" ? english[i] : chinese[i];
        return value;
    }
    if (TextsConverted())
        value = fromDB(Variant(value)).toText();
    return value;
}

int TfrmBaseGene::DateFormatType() const
{
    const auto type = platform::parseInteger(GetSystemSetting("Sys001"));
    // A value that is not a number, or is outside 1 to 5, gives type 1.
    return type && *type >= 1 && *type <= 5 ? static_cast<int>(*type) : 1;
}

std::string TfrmBaseGene::DateSeparator() const
{
    const std::string separator = GetSystemSetting("Sys002");
    return separator.empty() ? "/" : separator;
}

// Connection ------------------------------------------------------------------------------------

bool TfrmBaseGene::ConfigureConnection()
{
    // Closing first means a failed configuration leaves no earlier connection open.
    m_connection->close();
    // Pending message codes are reported, and the caller takes the false result as a failed
    // connection.
    if (!MessageCodes.empty()) {
        ReportMessage(MessageCodes);
        return false;
    }
    // The first server of the client settings; none: the in-process one.
    const config::TCorvaneIniC client;
    if (!client.ServerList.empty()) {
        const config::ServerEntry& server = client.ServerList.front();
        m_connection->setAddress(server.address);
        m_connection->setPort(server.port);
        m_connection->setInProcess(server.inProcess);
    }
    return true;
}

bool TfrmBaseGene::ConnectToServer()
{
    try {
        AppServer = Variant();
        // LocalServer is set before opening, so beforeDestruction knows whether to close the
        // connection even when opening throws.
        LocalServer = m_connection->inProcess();
        AppServer = openAppServer(*m_connection);
        return !AppServer.isEmpty();
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

void TfrmBaseGene::ConnectionReady(appserver::ServerConnection&) { }

void TfrmBaseGene::StorePowerInfo(const Variant& power)
{
    // The flags are stored before AfterPowerInfo, so derived forms see them set.
    const PermissionRecord record = readPermissionRecord(power);
    LookupFlag7 = record.lookupFlag7;
    LookupFlag8 = record.lookupFlag8;
    BaseLimited = record.baseLimited;
    AfterPowerInfo();
}

void TfrmBaseGene::AfterPowerInfo() { }

// Showing, keys and closing ------------------------------------------------------------------

void TfrmBaseGene::FormShow(Component&)
{
    // Caption as "title[company]".
    setCaption(ProgramTitle + "[" + CompanyTitle + "]");
    // The system page takes its room, with the fonts of this machine and the translated
    // texts, before the window appears: the form never grows while the user works.
    tsOption2Show(*this);
    if (pgOption && pgOption->pageCount() > 0) {
        pgOption->setActivePageIndex(0);
        FocusFirstControl(pgOption->activePage());
    }
    ConvertTexts();
    SetUpSchemeList();
    // A failure in the scheme list is reported but does not stop the form from showing.
    try {
        RefreshSchemeList();
    } catch (const std::exception& error) {
        ReportServerError(error);
    }
}

void TfrmBaseGene::FocusFirstControl(toolkit::TabSheet* page)
{
    if (!page)
        return;
    // Walks tab orders 0, 1, 2 and so on among the page's windowed children, skipping disabled
    // ones. It stops at the first order no child has, so a gap in the tab orders ends the search.
    for (int order = 0;; ++order) {
        Control* found = nullptr;
        for (Control* child : page->controls())
            if (child->isWindowed() && child->tabOrder() == order) {
                found = child;
                break;
            }
        if (!found)
            return;
        if (!found->enabled())
            continue;
        // For a selection panel, the inner part that panelFocusTarget gives takes the focus
        // instead.
        if (Control* inner = panelFocusTarget(*found))
            found = inner;
        found->setFocus();
        return;
    }
}

void TfrmBaseGene::pgOptionChange(Component&)
{
    if (pgOption)
        FocusFirstControl(pgOption->activePage());
}

void TfrmBaseGene::tsOption2Show(Component&)
{
    // Arranged once per form; created resets the flag.
    if (SystemPageArranged)
        return;
    ArrangeSystemPage();
    SystemPageArranged = true;
}

void TfrmBaseGene::ArrangeSystemPage()
{
    if (tsOption2) {
        tsOption2->setParentFont(false);
        tsOption2->font().setName(font().name());
        tsOption2->font().setSize(9);
    }
    // The client area is kept at least 315 by 110.
    if (clientWidth() < 315)
        setClientWidth(315);
    if (clientHeight() < 110)
        setClientHeight(110);
    if (lblToday) {
        lblToday->setLeft(8);
        lblToday->setTop(12);
        lblToday->setAutoSize(true);
    }
    if (edPrintDate)
        edPrintDate->setBounds(60, 8, 85, edPrintDate->height());
    // The button sits 2 pixels right of the date edit, square and as tall as the edit.
    if (btnPrintDate && edPrintDate)
        btnPrintDate->setBounds(edPrintDate->left() + edPrintDate->width() + 2, edPrintDate->top(),
                                edPrintDate->height(), edPrintDate->height());
}

std::string TfrmBaseGene::HelpTopic() const
{
    // "ABCR01" keeps prefix '1' and reads the type at index 3, giving "12" + "01" + "0000".
    // "ABCAB01" gives "63010000". Any type but B or R gives "" and no help.
    if (ProgramCode.size() < 4)
        return {};
    char prefix = '1';
    std::size_t typeAt = 3;
    if (ProgramCode[3] == 'A') {
        prefix = '6';
        typeAt = 4;
    } else if (ProgramCode[3] == 'M') {
        prefix = '8';
        typeAt = 4;
    }
    const char type = typeAt < ProgramCode.size() ? ProgramCode[typeAt] : '\0';
    std::string topic(1, prefix);
    if (type == 'B')
        topic += '3';
    else if (type == 'R')
        topic += '2';
    else
        return {};
    return topic + ProgramCode.substr(ProgramCode.size() - 2) + "0000";
}

void TfrmBaseGene::ShowHelp()
{
    const std::string topic = HelpTopic();
    if (topic.empty())
        return;
    // Help that cannot be shown is not the user's problem; the log says why.
    tryInvoke(Manager, "CallHelp", {Variant::arrayOf({ProgramCode.substr(0, 3), topic})});
}

void TfrmBaseGene::keyDown(int& key, toolkit::ShiftState shift)
{
    using toolkit::Shift;
    TKWForm::keyDown(key, shift);
    const bool ctrl = shift.has(Shift::Ctrl), alt = shift.has(Shift::Alt), sh = shift.has(Shift::Shift);
    // Handled keys are set to 0 so the focused control does not see them. Ctrl+Tab moves forward
    // and Ctrl+Shift+Tab back; Ctrl+PageDown moves forward and Ctrl+PageUp back.
    switch (key) {
    case toolkit::Key::Escape:
        if (shift.empty()) {
            key = 0;
            close();
        }
        return;
    case toolkit::Key::F1:
        if (shift.empty())
            ShowHelp();
        return;
    case toolkit::Key::F2:
        if (shift.empty()) {
            key = 0;
            OpenLookup(toolkit::Key::F2, focusedControl());
        }
        return;
    case 'V':
        if (ctrl && alt && !sh)
            toolkit::showFileProperties(m_moduleFileName, this);
        return;
    case toolkit::Key::Tab:
        if (ctrl && !alt) {
            key = 0;
            moveToPage(!sh);
        }
        return;
    case toolkit::Key::Prior:
    case toolkit::Key::Next:
        if (ctrl && !alt && !sh) {
            // The direction is read before key is cleared.
            moveToPage(key == toolkit::Key::Next);
            key = 0;
        }
        return;
    default:
        return;
    }
}

void TfrmBaseGene::moveToPage(bool forward)
{
    if (pgOption)
        pgOption->selectNextPage(forward);
}

bool TfrmBaseGene::isPageEndControl(Control* control) const
{
    auto listed = [this](const Control& c) {
        return std::any_of(PageEndControls.begin(), PageEndControls.end(),
                           [&](const std::string& name) { return platform::equalsNoCase(c.name(), name); });
    };
    if (!control)
        return false;
    // Names are compared ignoring case.
    if (listed(*control))
        return true;
    // A selection panel ends its page through its last input (the final bound, or the
    // value list), however deep inside the panel that sits; a radio group through any
    // of its buttons.
    if (Control* panel = owningSelectPanel(*control))
        return (control == panelPart(*panel, "FinalEdit") || control == panelPart(*panel, "ValueList")) && listed(*panel);
    Control* group = control->parent();
    return group && (group->inheritsFrom("TRadioGroup") || group->inheritsFrom("TKwRadioGroup")) && listed(*group);
}

void TfrmBaseGene::keyPress(char16_t& key)
{
    TKWForm::keyPress(key);
    if (key != u'\r')
        return;
    Control* focused = focusedControl();
    if (!focused)
        return;
    auto* memo = dynamic_cast<toolkit::Memo*>(focused);
    // The caret line is read before any handling; a memo keeps Enter as a line break while
    // caretLine is 1 or less.
    const int caretLine = memo ? memo->caretLine() : 0;
    if (auto* grid = dynamic_cast<toolkit::StringGrid*>(focused)) {
        key = 0;
        // In a grid, Enter moves to the next column. From the last column it goes to the first
        // non-fixed column of the next row, adding a row when on the last one.
        if (grid->col() < grid->colCount() - 1) {
            grid->setCol(grid->col() + 1);
        } else {
            if (grid->row() >= grid->rowCount() - 1)
                grid->setRowCount(grid->rowCount() + 1);
            grid->setCol(grid->fixedCols());
            grid->setRow(grid->row() + 1);
        }
        return;
    }
    const bool lastPage = !pgOption || pgOption->activePageIndex() >= pgOption->pageCount() - 1;
    // Outside the page-end controls, Enter moves on like Tab.
    if (!isPageEndControl(focused)) {
        if (memo && caretLine <= 1)
            return;
        key = 0;
        selectNext(focused, true, true);
        return;
    }
    if (memo && caretLine <= 1)
        return;
    key = 0;
    // On a page-end control, Enter opens the next page; on the last page it is only swallowed.
    if (!lastPage)
        moveToPage(true);
}

void TfrmBaseGene::openWindowRequest(Control& target)
{
    TKWForm::openWindowRequest(target);
    OpenLookup(toolkit::Key::F2, &target);
}

void TfrmBaseGene::resized()
{
    TKWForm::resized();
    repaintHostWindow();
}

void TfrmBaseGene::moved()
{
    TKWForm::moved();
    repaintHostWindow();
}

void TfrmBaseGene::controlFocused(Control& control)
{
    TKWForm::controlFocused(control);
    // An error box gives the focus back to where the user was.
    LastFocused = &control;
}

void TfrmBaseGene::repaintHostWindow()
{
    // The host's window shows through where this one was; it is painted again at once
    // rather than when the event loop next gets to it.
    toolkit::Application::instance().repaintWindow(HostWindow);
}

void TfrmBaseGene::btnCancelClick(Component&)
{
    close();
}

void TfrmBaseGene::btnOkClick(Component&) { }

void TfrmBaseGene::FormClose(Component&, toolkit::CloseAction& action)
{
    // Closing frees the form.
    action = toolkit::CloseAction::Free;
}

Control* TfrmBaseGene::focusedControl() const
{
    return activeControl();
}

bool TfrmBaseGene::cancelFocused() const
{
    return btnCancel && focusedControl() == btnCancel;
}

// Host requests -----------------------------------------------------------------------------------

void TfrmBaseGene::ApplyHostRequest(const Variant& request)
{
    HostRequest = request;
    const auto parts = readHostRequest(request);
    // A request that cannot be read is stored and nothing else happens.
    if (!parts)
        return;
    const int mode = parts->mode;
    Interactive = parts->interactive();
    AutoRun = false;
    bool accepted = false;
    if (parts->hasBody) {
        UseNames = parts->useNames;
        if (parts->conditions)
            accepted = UseNames ? CheckConditionNames(*parts->conditions) : ApplyHostConditions(*parts->conditions);
        AutoRun = accepted && mode != 0;
    }
    // Texts are converted only once. Under code page 950 the title goes from GB to Big5, and an
    // executable adds its version note to the caption.
    if (!TextsConverted()) {
        ConvertTexts();
        if (SystemCodePage() == "950") {
            ProgramTitle = KwConverter()->TextGBToBig5(ProgramTitle);
            std::string caption = ProgramTitle;
            if (!m_libraryMode)
                caption += localText("sExeVer", "[您现在运行的是Exe版本!]");
            setCaption(caption + "[" + CompanyTitle + "]");
        }
    }
    // Modes above 2 with accepted conditions run the host command; otherwise an accepted auto run
    // clicks OK.
    if (mode > 2 && accepted)
        ExecuteHostCommand(mode);
    else if (AutoRun && btnOk)
        btnOk->click();
}

bool TfrmBaseGene::CheckConditionNames(const Variant& conditions)
{
    bool ok = false;
    try {
        // Expects an array whose first element is an array of pairs. The second item of each pair
        // names a control that is a selection panel or combo box, or has ItemIndex, Checked, Text
        // or Lines.
        if (conditions.isArray() && conditions.dimensions() == 1 && conditions.bounds(1).count() >= 1) {
            const Variant& captions = conditions.at(conditions.lowBound());
            ok = captions.isArray() && captions.dimensions() == 1;
            for (std::int32_t i = captions.lowBound(); ok && i <= captions.highBound(); ++i) {
                const Variant& pair = captions.at(i);
                ok = pair.isArray() && pair.dimensions() == 1 && pair.bounds(1).count() >= 2
                     && !pair.at(pair.lowBound() + 1).isArray();
                if (!ok)
                    break;
                const std::string name = pair.at(pair.lowBound() + 1).toText();
                auto* control = dynamic_cast<Control*>(findComponent(name));
                ok = control
                     && (isSelectPanel(*control) || control->inheritsFrom("TComboBox")
                         || toolkit::findProperty(*control, "ItemIndex") || toolkit::findProperty(*control, "Checked")
                         || toolkit::findProperty(*control, "Text") || toolkit::findProperty(*control, "Lines"));
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // Any failure, an exception included, reports W;000014 once.
    if (!ok)
        ReportMessage("W;000014");
    return ok;
}

bool TfrmBaseGene::ApplyHostConditions(const Variant&)
{
    return false;
}

bool TfrmBaseGene::ExecuteHostCommand(int)
{
    return true;
}

bool TfrmBaseGene::RunServerModule(const std::string&, const std::string&, const std::string&, int, const Variant&,
                                   const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&)
{
    return false;
}

void TfrmBaseGene::beforeDestruction()
{
    // Service objects are released before the connection; an in-process server's connection is not
    // closed here.
    LookupWindow = Validator = Counter = Variant();
    if (!LocalServer)
        m_connection->close();
    m_connection->setAppServer(Variant());
    AppServer = Variant();
    Manager = Variant();
    // Last: OnDestroy (the controller's hook) sees the form's results.
    TKWForm::beforeDestruction();
}

std::string TfrmBaseGene::localText(const std::string& key, const std::string& defaultText) const
{
    return GetLocalText("TfrmBaseGene", key, true, defaultText);
}

Variant TfrmBaseGene::fromDB(const Variant& value) const
{
    // Without a converter, values pass through unchanged in both directions.
    return KwConverter() ? KwConverter()->FromDBValue(value) : value;
}

Variant TfrmBaseGene::toDB(const Variant& value) const
{
    return KwConverter() ? KwConverter()->ToDBValue(value) : value;
}

} // namespace corvane::module
