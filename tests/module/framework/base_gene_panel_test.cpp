// The generic form in this process: lookups into the parts of a selection panel against
// the manager's lookup window over a seeded company database, the panel's value in the
// condition arrays and schemes, a layer that breaks the arrays, and the in-process server.
#include "../l10n/l10n_fixture.h"
#include "support/demo_company.h"

#include "module/controls/select_panel.h"
#include "appserver/client/server_connection.h"
#include "module/framework/base_gene.h"
#include "module/framework/gene_condition.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_config.h"
#include "shell/services/services_context.h"

#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/form_loader.h"
#include "toolkit/property_table.h"
#include "toolkit/spin_edit.h"
#include "toolkit/tab_sheet.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

namespace corvane::module {
namespace {

// The user picks the first two rows of whatever the lookup window offers.
class FirstTwoRows : public shell::LookupDialogs {
public:
    // Rows 0 and 1 are always chosen; dates and phrases are never picked, and the empty answers
    // leave the field as it was.
    std::vector<std::size_t> chooseRows(shell::LookupData&) override { return {0, 1}; }
    std::string pickDate(bool, const std::string&, const std::string&) override { return {}; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

class BaseGeneFormTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        manager = test::DemoCompany(folder.path() / "Data").manager();
        // The dialogs are replaced before the lookup window is fetched and before any lookup runs,
        // so every lookup in these tests picks the first two rows.
        manager->context().dialogs = std::make_shared<FirstTwoRows>();

        form = toolkit::Form::create<TfrmBaseGene>();
        form->UserID = "796";
        form->CompanyID = form->DbName = "DEMO";
        form->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        form->LookupWindow = invokeMember(form->Manager, "Com_F2Window");
        panel = new TSelectPanel(form);
        // The name sp01 is what scheme lists such as "sp01.style" refer to.
        panel->setName("sp01");
        panel->setParent(form->tsOption1);
    }
    void TearDown() override
    {
        form->free();
        LocalisationTest::TearDown();
    }

    // Each list item becomes its caption followed by its sub-items, one column per entry.
    std::vector<std::vector<std::string>> rows()
    {
        std::vector<std::vector<std::string>> result;
        for (int i = 0; i < panel->items().count(); ++i) {
            const toolkit::ListItem& item = *panel->items()[i];
            std::vector<std::string> row{item.caption()};
            for (int c = 0; c < item.subItems().count(); ++c)
                row.push_back(item.subItems()[c]);
            result.push_back(row);
        }
        return result;
    }

    test::TempDir folder;
    std::shared_ptr<shell::ManagerObject> manager;
    TfrmBaseGene* form = nullptr;
    TSelectPanel* panel = nullptr;
};

const Variant BankKind = Variant::arrayOf({"1"});

TEST_F(BaseGeneFormTest, ListLookupAddsTheChosenRows)
{
    panel->setStyle(TSelectStyle::Discrete);
    form->OpenPanelLookup(panel->ValueList(), "CMSMO", "02", BankKind, "", false);
    const auto limited = rows();
    ASSERT_EQ(limited.size(), 2u);
    EXPECT_EQ(limited[0].size(), 4u);
    EXPECT_EQ(limited[0][0], "1001");
    EXPECT_EQ(limited[1][0], "1002");

    panel->ClearRows();
    form->OpenPanelLookup(panel->ValueList(), "CMSMO", "02", BankKind, "", true);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_GT(rows()[0].size(), 4u);

    panel->ClearRows();
    // With the discard on, each row's columns are joined by "-" into one caption, so the first row
    // starts "1001-华岳商业银行-".
    panel->setUseDiscard(true);
    panel->setDiscard("-");
    form->OpenPanelLookup(panel->ValueList(), "CMSMO", "02", BankKind, "", false);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0].size(), 1u);
    EXPECT_EQ(rows()[0][0].rfind("1001-华岳商业银行-", 0), 0u) << rows()[0][0];

    // The value in the condition arrays: chr(5), then each row.
    Variant values = Variant::array({{1, 2}});
    // The array has bounds 1 to 2 and the value is written into element 2 alone. Element 0 of that
    // value holds chr(5) and elements 1 and 2 hold the two rows, so its high bound is 2.
    form->PutPanelValue(*panel, values, 2);
    const Variant& value = values.at(2);
    ASSERT_EQ(value.highBound(), 2);
    EXPECT_EQ(value.at(0), Variant("\x05"));
    EXPECT_EQ(value.at(1).at(0), Variant(rows()[0][0]));
    EXPECT_TRUE(values.at(1).isEmpty());
}

TEST_F(BaseGeneFormTest, BoundLookupTakesTheFirstColumn)
{
    panel->setStyle(TSelectStyle::Range);
    // In range style a lookup into one edit takes the first column of the first chosen row.
    form->OpenPanelLookup(panel->BeginEdit(), "CMSMO", "02", BankKind, "", false);
    EXPECT_EQ(panel->BeginEdit()->text(), "1001");
    panel->FinalEdit()->setText("1004");

    Variant values;
    // With the index -1 the panel's value replaces values as a whole rather than one element of
    // it.
    form->PutPanelValue(*panel, values, -1);
    EXPECT_EQ(values, Variant::arrayOf({"\x04", "1001", "1004"}));

    // Nothing chosen leaves the edit as it was.
    manager->context().dialogs = std::make_shared<shell::UnattendedLookupDialogs>();
    // With nothing chosen the edit keeps "1004".
    form->OpenPanelLookup(panel->FinalEdit(), "CMSMO", "02", BankKind, "", false);
    EXPECT_EQ(panel->FinalEdit()->text(), "1004");
}

TEST_F(BaseGeneFormTest, OnlyForThePartsOfAPanel)
{
    // edPrintDate is not part of any panel, so the lookup is refused with one box naming
    // TSelectPanel.
    form->OpenPanelLookup(form->edPrintDate, "CMSMO", "02", BankKind, "", false);
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_NE(dialogs->boxes()[0].text.find("TSelectPanel"), std::string::npos);
}

TEST_F(BaseGeneFormTest, SchemeKeepsPanelRowsAndDateRanges)
{
    panel->setStyle(TSelectStyle::Discrete);
    panel->AddRow({"1001", "华岳商业银行"});
    panel->AddRow({"1002", "青川银行"});
    auto* dates = new TSelectPanel(form);
    dates->setName("sp02");
    dates->setParent(form->tsOption1);
    dates->setStyle(TSelectStyle::Range);
    form->SetDateFields("sp02");
    dates->BeginEdit()->setText("2024/01/05");
    dates->FinalEdit()->setText("2024/02/29");

    const std::string list = "sp01.style;sp02.style;";
    std::string values;
    ASSERT_TRUE(form->SchemeValues(list, values));
    const std::string rowsLine = panel->spSaveValue();
    // One line per list entry, each ended by CRLF. The range is written as sp_Range with its two
    // stored dates after it, each preceded by \x03: "2024/01/05" becomes "20240105".
    EXPECT_EQ(values, rowsLine + "\r\nsp_Range\x03" "20240105\x03" "20240229\r\n");

    panel->ClearRows();
    dates->BeginEdit()->setText("");
    dates->FinalEdit()->setText("");
    // The scheme is loaded into emptied controls, so every value checked below came back from the
    // stored text.
    ASSERT_TRUE(form->LoadScheme(list, values));
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1001", "华岳商业银行"}, {"1002", "青川银行"}}));
    EXPECT_EQ(dates->editMask(), "9999/99/99;1; ");
    EXPECT_EQ(dates->BeginEdit()->text(), "2024/01/05");
    EXPECT_EQ(dates->FinalEdit()->text(), "2024/02/29");

}

// The scheme dialog lists the form's own date conditions (not the framework's four) and
// keeps a rule for each; the scheme then stores each date moved by its rule.
TEST_F(BaseGeneFormTest, SchemeDialogRulesMoveTheStoredDates)
{
    auto* dates = new TSelectPanel(form);
    dates->setName("sp02");
    dates->setCaption("到期日");
    dates->setParent(form->tsOption1);
    dates->setStyle(TSelectStyle::Range);
    auto* single = new toolkit::Edit(form);
    single->setName("edDue");
    single->setParent(form->tsOption1);
    // edDate, meStartDate, meEndDate and edPrintDate are the framework's own, so the dialog lists
    // only the panel, by its caption, and edDue, by its name since it has no caption.
    form->SetDateFields("sp02,edDue,edDate,meStartDate,meEndDate,edPrintDate");
    dates->BeginEdit()->setText("2024/05/15");
    dates->FinalEdit()->setText("2024/05/15");
    single->setText("2024/01/31");

    std::vector<std::string> listed;
    // The callback runs when the dialog opens modally, and its return value becomes the dialog's
    // modal result.
    dialogs->answerModal([&](toolkit::Form& dialog) {
        auto* conditions = dialog.findComponent<toolkit::ComboBox>("cbodatecondition");
        for (int i = 0; i < conditions->items().count(); ++i)
            listed.push_back(conditions->items()[i]);
        auto set = [&](const char* name, const char* property, const char* value) {
            toolkit::setPropertyText(*dialog.findComponent(name), property, value);
        };
        // A list item chosen as a person does: Down on the closed list, once per item.
        auto choose = [&](const char* name, int item) {
            auto* combo = dialog.findComponent<toolkit::ComboBox>(name);
            combo->setFocus();
            // One Down key per step from the current index; if the combo is already at or past the
            // item, no key is sent.
            for (int i = combo->itemIndex(); i < item; ++i) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(combo->widget(), &down);
            }
        };
        // The range: from the first day of last month to the last day of last month.
        set("spDate_B", "Checked", "True");
        set("seSetDay_B1", "Value", "-1");
        choose("cboSetDay_B1", 1);
        choose("cboSetDay_B2", 1);
        set("spDate_E", "Checked", "True");
        set("seSetDay_E1", "Value", "-1");
        choose("cboSetDay_E1", 1);
        choose("cboSetDay_E2", 2);
        // The single date: a month on.
        choose("cbodatecondition", 1);
        set("edSetDate", "Checked", "True");
        set("seSetDay1", "Value", "1");
        choose("cboSetDay1", 1);
        EXPECT_FALSE(dialog.findComponent<toolkit::SpinEdit>("seSetDay_B2")->enabled()) << "days only with 加/减";
        set("edConName", "Text", "上月");
        dialog.findComponent<toolkit::Button>("btnOk")->click();
        return dialog.modalResult();
    });
    const Variant answer = AskSchemeName(form->DateFields(), *form);
    EXPECT_EQ(listed, (std::vector<std::string>{"到期日", "edDue"}));
    EXPECT_EQ(answer.at(0), Variant("上月"));
    EXPECT_EQ(answer.at(2), Variant(false));
    ASSERT_EQ(form->RelativeDateList.size(), 2u);

    std::string values;
    ASSERT_TRUE(form->SchemeValues("sp02.style;edDue.Text;", values));
    // The range was 2024/05/15 and is stored as the first and last day of the month before,
    // 20240401 and 20240430. 2024/01/31 a month on is stored as 20240229, the last day of
    // February.
    EXPECT_EQ(values, "sp_Range\x03" "20240401\x03" "20240430\r\n20240229\r\n");

    // Cancelled: nothing, and an empty answer.
    dialogs->answerModal(toolkit::ModalResult::Cancel);
    // After a cancel the name in the answer is empty.
    EXPECT_EQ(AskSchemeName(form->DateFields(), *form).at(0), Variant(""));
}

// A program layer whose caption step resizes the array or fails outright.
class TfrmResizing : public TfrmBaseGene {
public:
    using TfrmBaseGene::TfrmBaseGene;
    static const toolkit::PropertyTable& properties()
    {
        static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmResizing", TfrmBaseGene::properties());
        return table;
    }
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    int highBound = 0;
    bool fail = false;
    // The base step runs first, and its failure is passed on. Then the layer either fails on its
    // own or replaces the captions with an array of bounds 1 to highBound.
    bool GetOptionCaptions(Variant& captions, int offset) override
    {
        if (!TfrmBaseGene::GetOptionCaptions(captions, offset) || fail)
            return false;
        if (highBound)
            captions = Variant::array({{1, highBound}});
        return true;
    }
};

TEST_F(BaseGeneFormTest, ALayerThatResizesAnArrayIsRefused)
{
    toolkit::FormResources::registerText("TfrmResizing", "inherited frmResizing: TfrmResizing\nend\n", "TfrmResizing.fmr");
    auto* layered = toolkit::Form::create<TfrmResizing>();
    layered->highBound = 3;
    EXPECT_FALSE(layered->CollectConditions());
    // CollectConditions refuses the changed array and records a warning that carries the new
    // bounds, 1 and 3.
    EXPECT_EQ(layered->MessageCodes, "W;000002;选择条件文字;1;3; ");

    // A layer that fails has reported its own message; nothing more is added.
    layered->highBound = 0;
    layered->fail = true;
    // Cleared so that only what the second call adds is seen.
    layered->MessageCodes.clear();
    EXPECT_FALSE(layered->CollectConditions());
    EXPECT_EQ(layered->MessageCodes, "");

    layered->fail = false;
    EXPECT_TRUE(layered->CollectConditions()) << layered->MessageCodes;
    layered->free();
    // Removed so the resource does not reach later tests.
    toolkit::FormResources::unregister("TfrmResizing");
}

// Each case sets the company's date type (Sys001) and separator (Sys002), then reloads the
// settings and checks the mask and the conversions both ways.
TEST_F(BaseGeneFormTest, DatesFollowTheCompanysDateStyle)
{
    const struct {
        const char* desc;
        const char* type;
        const char* separator;
        const char* mask;
        const char* display;
        const char* yearMonth;
        const char* storedYearMonth;
    } cases[] = {
        {"year first", "1", "/", "9999/99/99;1; ", "2024/02/29", "2024/03", "202403"},
        {"month first", "2", "-", "99-99-9999;1; ", "02-29-2024", "03-2024", "202403"},
        {"day first", "3", ".", "99.99.9999;1; ", "29.02.2024", "03.2024", "202403"},
        {"two-digit Republic year", "4", "/", "99/99/99;1; ", "99/02/28", "99/03", "201003"},
        {"three-digit Republic year", "5", "/", "999/99/99;1; ", "113/02/29", "113/03", "202403"},
    };
    for (const auto& c : cases) {
        {
            auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(folder.path() / "Data"), "DEMO",
                                                  erpdb::OpenMode::Existing);
            database->connection().execute(
                "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = $2",
                {std::string(c.type), std::string("Sys001")});
            database->connection().execute(
                "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = $2",
                {std::string(c.separator), std::string("Sys002")});
        }
        // The counter is fetched again before LoadSystemSettings, so the updated style is read.
        form->Counter = invokeMember(form->Manager, "Com_Counter");
        form->LoadSystemSettings();
        EXPECT_EQ(form->DateMask(), c.mask) << c.desc;
        // Every stored date is eight characters, and DisplayDate turns it back into the exact
        // display text.
        const std::string stored = form->ToStorageDate(c.display);
        EXPECT_EQ(stored.size(), 8u) << c.desc;
        EXPECT_EQ(form->DisplayDate(stored), c.display) << c.desc;
        EXPECT_EQ(form->ToStorageYearMonth(c.yearMonth), c.storedYearMonth) << c.desc;
        EXPECT_EQ(form->ToStorageDate(form->BlankDate()), "") << c.desc;
        EXPECT_EQ(form->ToStorageYearMonth(form->BlankYearMonth()), "") << c.desc;
        // Letters where digits belong come back unchanged instead of being converted.
        const std::string broken = std::string("ab") + c.separator + "cd" + c.separator + "ef";
        EXPECT_EQ(form->ToStorageDate(broken), broken) << c.desc;
    }
    // The loop ends with the three-digit style still set, so this conversion runs under it.
    EXPECT_EQ(form->ToStorageDate("113/02/29"), "20240229");
}

// The address "127.0.0.1" means the server object created in this process by its class
// name (registered under [Classes]), with no socket.
TEST_F(BaseGeneFormTest, LocalAddressCreatesTheServerObjectInProcess)
{
    const auto data = folder.path() / "Data";
    // The registry file maps the class name to the library holding the server object; the client
    // file points at 127.0.0.1.
    installation.dir().write("registry.ini", "[Software\\KWT\\Corvane]\nClientPath = " + installation.clientFolder()
                                                 + "\nServerPath = " + installation.serverFolder()
                                                 + "\n[Classes]\nReportCounterS.dmReportCounter = "
                                                   CORVANE_REPORT_COUNTER_LIBRARY "\n");
    installation.dir().write("client/CorvaneC.ini", "[Server Information]\nComputerName = 127.0.0.1\n");
    installation.dir().write("server/CorvaneS.ini", "[Application Server]\nDatabase = DEMO\n[ERP Database]\n"
                                                    "Backend = SQLite\nDataFolder = " + data.string() + "\n");
    form->CompanyID.clear();
    form->setModuleFileName("BaseGeneC.so");
    // The job layer names the server; the generic form names none.
    form->MainMidas().setServerName("ReportCounterS.dmReportCounter");
    EXPECT_TRUE(form->InitWithParams(Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""}))) << form->MessageCodes;
    EXPECT_EQ(form->MessageCodes, "");
    EXPECT_TRUE(form->LocalServer);
    EXPECT_TRUE(form->appServerConnected());
    // The in-process server is connected, but the main data set is not opened by the start-up.
    EXPECT_FALSE(form->MainMidas().isOpen());
}

} // namespace
} // namespace corvane::module
