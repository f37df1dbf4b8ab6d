// The completion notice as a user meets it in the loaded plug-in: ticking it, the
// recipient dialog with system users from the lookup window or portal users from a portal
// stand-in on loopback, the grid's keys, and what the portal's failures show.
#include "support/portal_stand_in.h"
#include "support/test_host.h"

#include "module/controls/f2_button.h"
#include "module/options/base_opt.h"
#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "shell/services/lookup_data.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include "toolkit/button.h"
#include "toolkit/form.h"
#include "toolkit/string_grid.h"
#include "toolkit/types.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using module::TfrmBaseOpt;

// The XML declaration that starts every recipient list the form writes; the tests put it before
// the expected Root element. An emptied list is plain "N" and has no declaration.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// The type column's pick-list entry when the portal is off or has no address. Its leading "1."
// matches Type="1" in the written XML.
const std::string SystemUser = "1.系统用户";
// The pick-list entry offered once the portal is on with an address. Rows of this type are written
// with Type="5".
const std::string PortalUser = "5.Portal用户";

// The user picks the first row of every lookup list.
class FirstRow : public shell::LookupDialogs {
public:
    // Counts the lookup windows opened, so a test can tell that F2 reached the lookup (1) or
    // stopped before it (0).
    int shown = 0;
    // Selects index 0 without looking at the data, so the first system user in the lookup list
    // fills the row.
    std::vector<std::size_t> chooseRows(shell::LookupData&) override
    {
        ++shown;
        return {0};
    }
    // The date and phrase pickers answer with an empty string.
    std::string pickDate(bool, const std::string&, const std::string&) override { return {}; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

// Each test builds its own host for BanklistC.so and opens the report form once the environment
// variables below are in place. Edition 7.0 is skipped because it has no completion notice.
class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp stops before any form is created, so the test body never runs.
        if (testedEdition() == 7)
            GTEST_SKIP() << "edition 7.0 has the alarm check boxes in place of the completion notice";
        // Installs the scripted lookups in the shell's services context, so F2 in a recipient grid
        // reaches FirstRow and not a real window.
        host.managerObject().context().dialogs = lookups;
        ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0) << host.property("MessageCodes");
        form = static_cast<TfrmBaseOpt*>(host.form());
        // Keeps the form open after OK, so a test can submit and then read ResultValue and
        // NotifyXml from the same form.
        form->ExitAfterOk = false;
    }

    // Writes a setting straight into the company database: the value goes to ma003 of the row
    // whose ma001 is the key. The UPDATE changes only an existing row, so a key with no row
    // changes nothing.
    void setSetting(const std::string& key, const std::string& value)
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                              erpdb::OpenMode::Existing);
        database->connection().execute("UPDATE kwtintma SET ma003 = $1 WHERE ma001 = $2", {value, key});
    }
    // An empty address leaves the portal switched on with nowhere to call. The last check of
    // PortalFailuresShowTheirMessage relies on that.
    void portalOn(const std::string& address)
    {
        setSetting("StartupPortal", "Y");
        setSetting("Portal WS", address);
    }

    // Throws instead of returning null, so a wrong grid name fails the test with the name.
    static toolkit::StringGrid& gridOf(toolkit::Form& dialog, const char* name)
    {
        auto* grid = dynamic_cast<toolkit::StringGrid*>(dialog.findComponent(name));
        if (!grid)
            throw std::runtime_error(std::string("no grid ") + name);
        return *grid;
    }
    // A key as the keyboard sends it to the grid.
    static void press(toolkit::StringGrid& grid, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press and release go through Qt to the grid's table widget, so the grid's own key
        // handling runs as it would for a real keystroke. Processing events afterwards lets
        // appended rows and opened lookups settle before the test checks.
        QKeyEvent down(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(grid.table(), &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers);
        QApplication::sendEvent(grid.table(), &up);
        TestHost::processEvents();
    }
    // Gives the grid focus, then sets the row and column, so the following key lands on that cell.
    static void focusCell(toolkit::StringGrid& grid, int col, int row)
    {
        grid.setFocus();
        grid.setRow(row);
        grid.setCol(col);
        TestHost::processEvents();
    }
    static void clickButton(toolkit::Form& dialog, const char* name)
    {
        // The cast to a reference throws std::bad_cast if the named component is not a Button.
        dynamic_cast<toolkit::Button&>(*dialog.findComponent(name)).click();
    }
    // Row 0 of these grids is the heading row.
    static std::vector<std::string> row(const toolkit::StringGrid& grid, int r) { return grid.rowTexts(r); }
    // Runs pending events so the dialog is painted, then renders it to a PNG under SCREENSHOT_DIR.
    // A failed save is reported but does not stop the test.
    static void screenshot(toolkit::Form& dialog, const std::string& name)
    {
        std::filesystem::create_directories(SCREENSHOT_DIR);
        TestHost::processEvents();
        const std::string file = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(dialog.renderToImage().save(QString::fromStdString(file))) << file;
    }

    // Presses btnNotify (the form is shown); `script` plays the recipient dialog.
    void editRecipients(const std::function<int(toolkit::Form&)>& script)
    {
        // The answer is queued before the click because the button opens the dialog modally and
        // the script runs inside that call. The int the script returns becomes the dialog's modal
        // result.
        host.dialogs().answerModal(script);
        host.click("btnNotify");
    }
    // The form shown modally while `body` runs; closing it frees it.
    void whileShown(const std::function<void()>& body) { host.whileShown(body); }

    // These members are built before host, in declaration order, so the plug-in sees the variables
    // when it loads. They are restored only after the host is gone.
    ScopedEnv libraries{"CORVANE_LIBRARY_PATH", CORVANE_RUNTIME_DIR};
    // A two-second web-service limit keeps the "no answer in time" case short.
    ScopedEnv limit{"CORVANE_WEBSERVICE_TIMEOUT", "2"};
    // A simplified-Chinese interface: the portal is asked in locale zh_CN.
    ScopedEnv codePage{"CORVANE_CODEPAGE", "936"};
    TestHost host{"BanklistC.so"};
    std::shared_ptr<FirstRow> lookups = std::make_shared<FirstRow>();
    TfrmBaseOpt* form = nullptr;
};

// Ticking the box without editing gives one default recipient: ID 796, Type 5, a message only (Msg
// "YNN").
TEST_F(NotifyTest, TickedNoticeIsSubmittedWithTheDefaultRecipient)
{
    host.click("chkNotify");
    EXPECT_TRUE(form->btnNotify->enabled());
    form->ResultValue = Variant();
    host.click("btnOk");
    // A blank ResultValue means nothing was submitted, and MessageCodes says why.
    ASSERT_FALSE(form->ResultValue.isBlank()) << form->MessageCodes;
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                          erpdb::OpenMode::Existing);
    const auto request = erpdb::jobRequest(database->connection(), form->ResultValue.toText());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->notifyXml, Declaration + "<Root><R1 ID=\"796\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
}

// Without the portal, type 5 is not offered: the default recipient shows without a type
// and comes back without one. A system user picked with F2 on an appended row joins.
TEST_F(NotifyTest, SystemUsersComeFromTheLookupWindow)
{
    whileShown([&] {
        host.click("chkNotify");
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            EXPECT_EQ(dialog.caption(), "被通知人");
            EXPECT_EQ(row(grid, 0), (std::vector<std::string>{"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息",
                                                              "短信", "邮件"}));
            // The grid has the heading row plus the default recipient 796. Its type cell is empty
            // because the default row shows no type without the portal.
            EXPECT_EQ(grid.rowCount(), 2);
            EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"796", "", "", "", "", "Y", "N", "N"}));
            EXPECT_EQ(grid.columnPickList(4), std::vector<std::string>{SystemUser});
            EXPECT_EQ(grid.cellHint(0, 1), "[F2]系统用户开窗");

            focusCell(grid, 0, 1);
            // Down on the last row appends a row and moves to it: the count goes from 2 to 3 and
            // the current row becomes 2.
            press(grid, Qt::Key_Down);
            EXPECT_EQ(grid.rowCount(), 3);
            EXPECT_EQ(grid.row(), 2);
            // F2 in the user-code column opens the lookup. FirstRow picks index 0, which fills
            // code, name, mobile, mail and type.
            press(grid, Qt::Key_F2);
            EXPECT_EQ(lookups->shown, 1);
            EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"001", "系统管理员", "13800000001", "admin@example.com",
                                                              SystemUser, "Y", "N", "N"}));
            // Column 7 is the mail column, so R2's Msg changes from "YNN" to "YNY".
            grid.setCell(7, 2, "Y");
            clickButton(dialog, "BitBtn1");
            return toolkit::ModalResult::Ok;
        });
        // Grid rows become elements R1 and R2. The default row writes no Type, Mob or Mail because
        // those cells are empty.
        EXPECT_EQ(form->NotifyXml, Declaration
                                       + "<Root><R1 ID=\"796\" Name=\"\" Msg=\"YNN\"/><R2 ID=\"001\" Name=\"系统管理员\" "
                                         "Mob=\"13800000001\" Mail=\"admin@example.com\" Type=\"1\" Msg=\"YNY\"/></Root>");

        // Cancel keeps the recipients as they were.
        const std::string before = form->NotifyXml;
        // The change to row 1 is made and then cancelled, so it never reaches NotifyXml.
        editRecipients([&](toolkit::Form& dialog) {
            gridOf(dialog, "grReceive").setCell(0, 1, "999");
            return toolkit::ModalResult::Cancel;
        });
        EXPECT_EQ(form->NotifyXml, before);
    });
}

// Rows 1 and 3 with an empty row 2 between give R1 and R3; reading them back keeps both
// (in rows 1 and 2). Ctrl+Delete removes a row; without any user code the list is "N".
TEST_F(NotifyTest, RecipientsAfterAnEmptyRowAreKept)
{
    whileShown([&] {
        host.click("chkNotify");
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            // Four rows: the heading, 796, an empty row 2, and row 3 holding 205. The empty row
            // writes nothing, but row 3 keeps its number, which gives R1 and R3.
            grid.setRowCount(4);
            grid.setCell(0, 3, "205");
            grid.setCell(1, 3, "陈美玲");
            // Column 6 is the short-message column, so Msg becomes "NYN". The empty message column
            // is written as N.
            grid.setCell(6, 3, "Y");
            return toolkit::ModalResult::Ok;
        });
        EXPECT_EQ(form->NotifyXml, Declaration
                                       + "<Root><R1 ID=\"796\" Name=\"\" Msg=\"YNN\"/><R3 ID=\"205\" Name=\"陈美玲\" "
                                         "Msg=\"NYN\"/></Root>");
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            // Reading back drops the gap: R3 lands in row 2 and the count is 3.
            EXPECT_EQ(grid.rowCount(), 3);
            EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"205", "陈美玲", "", "", "", "N", "Y", "N"}));
            focusCell(grid, 1, 1);
            // Ctrl+Delete on row 1 removes 796, and 205 moves up to row 1, to be written as R1.
            press(grid, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(grid.rowCount(), 2);
            EXPECT_EQ(grid.cell(0, 1), "205");
            return toolkit::ModalResult::Ok;
        });
        EXPECT_EQ(form->NotifyXml, Declaration + "<Root><R1 ID=\"205\" Name=\"陈美玲\" Msg=\"NYN\"/></Root>");
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            focusCell(grid, 0, 1);
            press(grid, Qt::Key_Delete, Qt::ControlModifier);
            // With one data row left, the keys clear it instead. No row then has a user code, so
            // the list is written as plain "N".
            EXPECT_EQ(grid.rowCount(), 2) << "the last row is cleared, not removed";
            return toolkit::ModalResult::Ok;
        });
        EXPECT_EQ(form->NotifyXml, "N");
    });
}

TEST_F(NotifyTest, PortalUsersArePickedFromThePortal)
{
    PortalStandIn portal;
    // Three users give the portal's list a heading plus three rows (count 4); row 2 is p002.
    portal.setUsers({{"p001", "张三"}, {"p002", "李四"}, {"p003", "Wang Xiaoming"}});
    portalOn(portal.address());
    whileShown([&] {
        host.click("chkNotify");
        bool picked = false;
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            EXPECT_EQ(grid.columnPickList(4), std::vector<std::string>{PortalUser});
            EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"796", "", "", "", PortalUser, "Y", "N", "N"}));
            // Queued before F2, so the portal's user list is answered when it opens modally inside
            // the key press.
            host.dialogs().answerModal([&](toolkit::Form& users) {
                auto& list = gridOf(users, "grUser");
                EXPECT_EQ(users.caption(), "被通知人") << "the owner's caption";
                EXPECT_EQ(row(list, 0), (std::vector<std::string>{"用户编号", "用户名称"}));
                EXPECT_EQ(list.rowCount(), 4);
                list.setFocus();
                list.setRow(2);
                screenshot(users, "portal_user_dialog");
                // Enter in the list is the default button's: OK with the selected row.
                press(list, Qt::Key_Return);
                // Read after Enter has closed the list. The outer script checks it once F2
                // returns.
                picked = users.modalResult() == toolkit::ModalResult::Ok;
                return users.modalResult();
            });
            focusCell(grid, 0, 1);
            press(grid, Qt::Key_Down);
            press(grid, Qt::Key_F2);
            EXPECT_TRUE(picked);
            EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"p002", "李四", "", "", PortalUser, "Y", "N", "N"}));
            // Columns 2 and 3 are mobile and mail, written as Mob and Mail on R2.
            grid.setCell(2, 2, "13900000002");
            grid.setCell(3, 2, "si.li@example.com");
            screenshot(dialog, "notify_dialog");
            return toolkit::ModalResult::Ok;
        });
        EXPECT_EQ(portal.lastAction(), "\"PORTAL.getAllUser\"");
        EXPECT_EQ(portal.lastBody(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication user=\"796\" "
                  "password=\"\"/>     <Connection application=\"TARVO\" source=\"\"/>     <Organization name=\"DEMO\"/>  "
                  "   <Locale language=\"zh_CN\"/>   </Access>   <RequestContent/> </Request>");
        EXPECT_EQ(form->NotifyXml, Declaration
                                       + "<Root><R1 ID=\"796\" Name=\"\" Type=\"5\" Msg=\"YNN\"/><R2 ID=\"p002\" "
                                         "Name=\"李四\" Mob=\"13900000002\" Mail=\"si.li@example.com\" Type=\"5\" "
                                         "Msg=\"YNN\"/></Root>");
    });
}

// Every failure of the portal shows its message, opens no user list and leaves the row.
TEST_F(NotifyTest, PortalFailuresShowTheirMessage)
{
    PortalStandIn portal;
    // Each expected message starts with this prefix. The text after "\n\r" comes from the portal's
    // status text or from the failed transport.
    const std::string prefix = "Call portal webservice error! ";
    const struct {
        const char* desc;
        std::string address;
        PortalStandIn::Answer answer;
        std::string code;
        std::string message;
    } cases[] = {
        {"status other than 0", portal.address(), PortalStandIn::Answer::Status, "7", prefix + "\n\r无此权限"},
        {"nothing listens", "http://127.0.0.1:1/ws", PortalStandIn::Answer::Users, "0",
         prefix + "the web service cannot be reached\n\rResult:"},
        {"not XML", portal.address(), PortalStandIn::Answer::Malformed, "0", prefix + "\n\r"},
        {"entity bomb", portal.address(), PortalStandIn::Answer::EntityBomb, "0", prefix + "\n\r"},
        {"no answer in time", portal.address(), PortalStandIn::Answer::Slow, "0",
         prefix + "the web service did not answer in time\n\rResult:"},
        {"HTTP error", portal.address("/status/503"), PortalStandIn::Answer::Users, "0",
         prefix + "the web service answered with an HTTP error\n\rResult:"},
    };
    whileShown([&] {
        host.click("chkNotify");
        for (const auto& c : cases) {
            portalOn(c.address);
            portal.setAnswer(c.answer, c.code, "无此权限");
            // Cleared for each case, so the checks below see only this case's modals and message
            // boxes.
            host.dialogs().clear();
            editRecipients([&](toolkit::Form& dialog) {
                auto& grid = gridOf(dialog, "grReceive");
                focusCell(grid, 0, 1);
                press(grid, Qt::Key_F2);
                // The row keeps 796 because no user list replaced it.
                EXPECT_EQ(grid.cell(0, 1), "796") << c.desc;
                return toolkit::ModalResult::Cancel;
            });
            EXPECT_EQ(host.boxTexts(), std::vector<std::string>{c.message}) << c.desc;
            // Only the recipient dialog (TfrmNotify) may be among the modals.
            for (const auto& modal : host.dialogs().modals())
                EXPECT_EQ(modal.formClass, "TfrmNotify") << c.desc << ": no user list";
        }

        // The portal on without an address: system users are offered, the lookup asks the
        // portal, which gives nothing, and nothing is shown.
        portalOn("");
        host.dialogs().clear();
        editRecipients([&](toolkit::Form& dialog) {
            auto& grid = gridOf(dialog, "grReceive");
            // Without an address the pick list falls back to the system-user type.
            EXPECT_EQ(grid.columnPickList(4), std::vector<std::string>{SystemUser});
            focusCell(grid, 0, 1);
            press(grid, Qt::Key_F2);
            return toolkit::ModalResult::Cancel;
        });
        EXPECT_TRUE(host.boxTexts().empty());
        // The lookup window never opened, so FirstRow was not asked.
        EXPECT_EQ(lookups->shown, 0);
    });
}

} // namespace
} // namespace corvane::test
