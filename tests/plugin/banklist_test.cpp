// The financial-institution list form as a host runs it: the loaded plug-in, the real
// application server in this process (address 127.0.0.1) or as a corvane-appserver
// process reached over loopback gRPC, and the requests it stored read back from the
// company database. The form is reached through its virtual operations, public fields
// and published properties only: the test does not link the plug-in's code.
#include "support/host_server.h"
#include "support/test_host.h"

#include "module/controls/select_panel.h"
#include "module/forms/banklist/banklist.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "shell/services/lookup_data.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/lookup_request.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/mask_edit.h"
#include "toolkit/page_control.h"
#include "toolkit/property_table.h"
#include "toolkit/strings.h"
#include "toolkit/types.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QString>

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using module::TfrmBanklist;

// Each BanklistTest runs once for each value (see the instantiation at the end), and SetUp starts
// a server process only for Grpc.
enum class Transport { InProcess, Grpc };

/// The lookup window's dialogs: every request recorded, the first row chosen.
class FirstRowLookups : public shell::LookupDialogs {
public:
    // One entry per lookup window opened. Tests clear the list before the step they inspect.
    std::vector<shell::LookupRequest> requests;
    // The row indexes handed back as chosen. By default only the first row is chosen, and a test
    // may set several to fill a value list.
    std::vector<std::size_t> rows{0};
    std::vector<std::size_t> chooseRows(shell::LookupData& data) override
    {
        // Without the manager it carries: the manager's context holds these dialogs.
        shell::LookupRequest request = data.request();
        request.manager = Variant();
        requests.push_back(std::move(request));
        return rows;
    }
    // The date and phrase pickers answer with empty text.
    std::string pickDate(bool, const std::string&, const std::string&) override { return {}; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

Variant wide(const char* text)
{
    // Stored conditions hold wide text, so expected values are built the same way for Variant
    // equality.
    return Variant(Variant(text).toWideText());
}

Variant widePair(const char* first, const char* second)
{
    // A two-element array, used both for caption/control-name pairs and for code/shown-text pairs.
    return Variant::arrayOf({wide(first), wide(second)});
}

class BanklistTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        // The host already exists as a member, so the dialogs are installed before any form is
        // created or any lookup can open.
        host.managerObject().context().dialogs = lookups;
        if (GetParam() == Transport::Grpc)
            startServer();
    }

    // The server process serves the host's database; the client reaches it by a name
    // that is not 127.0.0.1 (which means in-process) and signs in with a session of 796.
    // These tests are about what is stored: no runner takes the jobs away meanwhile.
    void startServer() { server = std::make_unique<HostServer>(host, "[Job Runner]\nEnabled = 0\n"); }

    // The database is opened only when first needed, on the host's SQLite data folder for company
    // DEMO. OpenMode::Existing means it reads the database the host and server use and never makes
    // a new one.
    erpdb::Database& database()
    {
        if (!m_database)
            m_database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                               erpdb::OpenMode::Existing);
        return *m_database;
    }
    void execute(const std::string& sql, const erpdb::Params& params) { database().connection().execute(sql, params); }

    void create()
    {
        // CreateForm returns 0 on success. On failure the host's message codes and texts are
        // printed to show why.
        ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0)
            << host.property("MessageCodes") << host.property("MessageTexts");
        form = static_cast<TfrmBanklist*>(host.form());
        ASSERT_NE(form, nullptr);
    }

    void whileShown(const std::function<void()>& body) { host.whileShown(body); }

    /// Presses OK with the form staying open; the request number ("" when none).
    std::string submit()
    {
        // With ExitAfterOk off, the form stays open for further submissions. ResultValue is
        // cleared so that an empty result means this press stored nothing, not that an earlier
        // number was left over.
        form->ExitAfterOk = false;
        form->ResultValue = Variant();
        host.click("btnOk");
        return form->ResultValue.isBlank() ? std::string() : form->ResultValue.toText();
    }

    /// The condition array the server stored under the number.
    Variant stored(const std::string& number)
    {
        // An exception is thrown instead of using ASSERT because gtest's ASSERT macros can be used
        // only in functions that return void.
        const auto request = erpdb::jobRequest(database().connection(), number);
        if (!request)
            throw std::runtime_error("no request " + number);
        // The server keeps the conditions as JSON, and they are turned back into a Variant array
        // for comparison.
        return variantFromJson(request->conditions);
    }

    // MessageCodes gathers codes as text across steps. Tests clear it first when only one step's
    // codes matter.
    bool reported(const std::string& code) { return form->MessageCodes.find(code) != std::string::npos; }

    /// A published property of a control of the form, by path ("BeginEdit.MaxLength").
    std::string prop(const std::string& control, const char* path)
    {
        toolkit::Control* found = host.control(control);
        // A missing control gives a marker text instead of a crash, so it shows in the failure
        // message.
        return found ? toolkit::propertyText(*found, path) : "<no " + control + ">";
    }

    // Declared first, so that the server stops after the host has closed its connection.
    std::unique_ptr<HostServer> server;
    // The plug-in library is named in its old form and found through the platform library loader.
    TestHost host{"BanklistC.so"};
    std::shared_ptr<FirstRowLookups> lookups = std::make_shared<FirstRowLookups>();
    TfrmBanklist* form = nullptr;

private:
    std::unique_ptr<erpdb::Database> m_database;
};

TEST_P(BanklistTest, PlainOkStoresTheArraysOfTheReport)
{
    create();
    EXPECT_EQ(host.controller().GetVersion(), u"870716-0.00.01");
    std::string number;
    const double before = QDateTime::currentSecsSinceEpoch() / 86400.0 + 25569.0 - 1.0 / 1440;
    whileShown([&] {
        host.click("btnOk");
        number = form->ResultValue.toText();
    });
    TestHost::processEvents();
    // A request number is 8 characters, and the single message box must quote it.
    ASSERT_EQ(number.size(), 8u) << number;
    EXPECT_EQ(host.controller().ResultCode, 1);
    EXPECT_EQ(host.controller().ResultValue, Variant(number));
    ASSERT_EQ(host.boxTexts().size(), 1u);
    EXPECT_NE(host.boxTexts()[0].find(number), std::string::npos) << host.boxTexts()[0];

    const Variant conditions = stored(number);
    ASSERT_EQ(conditions.lowBound(), 0);
    // Index 0 holds the environment, index 1 the captions and index 2 the values. The environment
    // and the inner arrays are 1-based.
    ASSERT_EQ(conditions.highBound(), 2);

    const Variant& environment = conditions.at(0);
    ASSERT_EQ(environment.lowBound(), 1);
    ASSERT_EQ(environment.highBound(), 14);
    const Variant expectedEnvironment[] = {wide("BANKLIST"), Variant(14), Variant(6), wide("DEMO"), wide("796"),
                                           wide("DEMO"), Variant(), wide("BANKLISTS.Class1"), wide("R"), Variant(0),
                                           Variant(), testedEdition() == 7 ? Variant(1) : wide(""), Variant(1), wide("")};
    for (int i = 1; i <= 14; ++i) {
        // Items 7 and 11 are timestamps that cannot be known in advance, so they are checked only
        // against the time taken before the run.
        if (i == 7 || i == 11) {
            // The collection time and, for the job queue, the current time.
            ASSERT_EQ(environment.at(i).kind(), Variant::Kind::DateTime) << i;
            EXPECT_GT(environment.at(i).toDateTime(), before) << i;
            continue;
        }
        EXPECT_EQ(environment.at(i), expectedEnvironment[i - 1]) << "environment " << i;
    }

    // Each caption pairs its shown text with the control it describes, in the same order as the
    // values.
    const Variant expectedCaptions[] = {
        widePair("选择金融机构种类", "cbo01"), widePair("选择金融机构编号", "sp02"),
        widePair("签核", "grpSignIn"),         widePair("页脚", "grpNote"),
        widePair("日期类型", "cboDateType"),   widePair("制表日期", "edPrintDate"),
    };
    const Variant expectedValues[] = {
        widePair("A", "全部"),
        Variant::arrayOf({wide("\x04"), wide(""), wide("")}),
        Variant::arrayOf({wide("每页打印签核"), Variant(false), wide("S01"), wide("制表："), wide("审核："), wide("核准：")}),
        Variant::arrayOf(
            {wide("每页打印页脚"), Variant(false), wide("N01"), wide("本报表仅供内部使用"), wide("如有疑问请洽财务部"), wide("")}),
        Variant::arrayOf({Variant(1), wide("公历 YYYYMMDD")}),
        wide(""),
    };
    const Variant& captions = conditions.at(1);
    const Variant& values = conditions.at(2);
    ASSERT_EQ(captions.lowBound(), 1);
    ASSERT_EQ(captions.highBound(), 6);
    ASSERT_EQ(values.lowBound(), 1);
    ASSERT_EQ(values.highBound(), 6);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(captions.at(i), expectedCaptions[i - 1]) << "caption " << i;
        EXPECT_EQ(values.at(i), expectedValues[i - 1]) << "value " << i;
    }

    const auto request = erpdb::jobRequest(database().connection(), number);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->programCode, "BANKLIST");
    // A plain OK queues the request with generation mode 0.
    EXPECT_EQ(request->generationMode, 0);
    EXPECT_EQ(request->status, "queued");
}

TEST_P(BanklistTest, KindCodeTravelsInTheValueAndTheLookupFilter)
{
    const struct {
        const char* desc;
        int item;
        const char* value;
        const char* filter;
        const char* firstInstitution;
    } cases[] = {
        {"all kinds", 9, "A", "", "1001"},
        {"post office", 8, "9", "9", "9001"},
        {"domestic bank", 0, "1", "1", "1001"},
    };
    create();
    // The form opens on "all kinds", which is item 9 of cbo01.
    EXPECT_EQ(form->cbo01->itemIndex(), TfrmBanklist::AllKindsItem);
    EXPECT_EQ(prop("sp02", "BeginEdit.MaxLength"), "10");
    EXPECT_EQ(prop("sp02", "FinalEdit.MaxLength"), "10");
    whileShown([&] {
        for (const auto& c : cases) {
            lookups->requests.clear();
            form->cbo01->setItemIndex(c.item);
            form->sp02->BeginEdit()->setText("");
            // F2 in the begin edit opens the CMSMO lookup of kind "02", filtered by the chosen
            // kind code, or unfiltered for all kinds. The first row's number then fills the edit.
            form->sp02->BeginEdit()->setFocus();
            host.pressKey(Qt::Key_F2);
            ASSERT_EQ(lookups->requests.size(), 1u) << c.desc;
            EXPECT_EQ(lookups->requests[0].table, "CMSMO") << c.desc;
            EXPECT_EQ(lookups->requests[0].kind, "02") << c.desc;
            EXPECT_EQ(lookups->requests[0].filter, std::vector<std::string>{c.filter}) << c.desc;
            EXPECT_EQ(form->sp02->BeginEdit()->text(), c.firstInstitution) << c.desc;

            // OK and stay: every case is a further submission of the same open form.
            const std::string number = submit();
            ASSERT_FALSE(number.empty()) << c.desc << " " << form->MessageCodes;
            const Variant values = stored(number).at(2);
            // Value 1 pairs the kind code with the text the combo shows, and value 2 carries the
            // chosen institution as the begin of the range.
            EXPECT_EQ(values.at(1), widePair(c.value, form->cbo01->text().c_str())) << c.desc;
            EXPECT_EQ(values.at(2), Variant::arrayOf({wide("\x04"), wide(c.firstInstitution), wide("")})) << c.desc;
        }
        // After three submissions with ExitAfterOk off, the form is still open.
        EXPECT_FALSE(host.controller().IsFormNil());
    });
}

TEST_P(BanklistTest, OutputKindsAndDateStyleTravelAsChosen)
{
    create();
    whileShown([&] {
        // The output check boxes are on page 1 of the options.
        form->pgOption->setActivePageIndex(1);
        host.click("chkHTML");
        EXPECT_EQ(form->OutputKinds, 3);
        host.click("chkView");
        EXPECT_EQ(form->OutputKinds, 2);
        // The last box unchecked: the run keeps the previous kinds.
        host.click("chkHTML");
        EXPECT_TRUE(reported("I;000005;")) << form->MessageCodes;
        EXPECT_EQ(prop("chkHTML", "Checked"), "False");
        EXPECT_EQ(form->OutputKinds, 2);

        // Index 2 of the date type is stored as index 2 in environment item 13. Value 5 carries
        // code 3 with its shown text, so the stored code is not the index.
        toolkit::setPropertyText(*host.control("cboDateType"), "ItemIndex", "2");
        const std::string number = submit();
        ASSERT_FALSE(number.empty()) << form->MessageCodes;
        const Variant conditions = stored(number);
        EXPECT_EQ(conditions.at(0).at(13), Variant(2));
        EXPECT_EQ(conditions.at(2).at(5), Variant::arrayOf({Variant(3), wide("公历 DDMMYYYY")}));
    });
}

TEST_P(BanklistTest, NoteAndSignInBlocksFollowTheirTables)
{
    create();
    // The program's defaults (CMSMT): both blocks filled and open to change.
    EXPECT_EQ(form->edNoteID->text(), "N01");
    EXPECT_EQ(form->edNote1->text(), "本报表仅供内部使用");
    EXPECT_EQ(form->edSignIn3->text(), "核准：");
    EXPECT_EQ(prop("btnNote", "Enabled"), "True");
    EXPECT_FALSE(form->edNoteID->readOnly());

    whileShown([&] {
        form->pgOption->setActivePageIndex(1);
        const struct {
            const char* desc;
            const char* typed;
            bool warned;
            const char* number;
            const char* line1;
        } cases[] = {
            {"another note text (CMSMS)", "N02", false, "N02", "机密资料，请勿外传"},
            {"unknown number clears the block", "N99", true, "", ""},
            {"empty number clears the lines", "", false, "", ""},
            {"a sign-in number is no note", "S01", true, "", ""},
        };
        // Typing a number and then leaving the field looks the number up. An unknown number, or
        // one of the sign-in kind, warns, clears the block and keeps focus in edNoteID. An empty
        // number clears the lines quietly and lets focus move on.
        for (const auto& c : cases) {
            form->MessageCodes.clear();
            host.focus("edNoteID");
            host.type("edNoteID", c.typed);
            host.focus("edNote3");
            EXPECT_EQ(reported("W;000004;页脚编号"), c.warned) << c.desc << " " << form->MessageCodes;
            EXPECT_EQ(form->edNoteID->text(), c.number) << c.desc;
            EXPECT_EQ(form->edNote1->text(), c.line1) << c.desc;
            EXPECT_EQ(form->activeControl(), c.warned ? host.control("edNoteID") : host.control("edNote3")) << c.desc;
        }

        // Left unchanged, a number is not looked up again, even one that does not exist.
        host.focus("edNote1");
        // setText changes the field without typing, and entering and leaving it unchanged must
        // report nothing.
        form->edNoteID->setText("ZZ");
        host.focus("edNoteID");
        form->MessageCodes.clear();
        host.focus("edNote1");
        EXPECT_EQ(form->MessageCodes, "");

        // F2 in the sign-in number: the texts of kind 2, the first row taken.
        lookups->requests.clear();
        host.focus("edSignInID");
        host.pressKey(Qt::Key_F2);
        ASSERT_EQ(lookups->requests.size(), 1u);
        EXPECT_EQ(lookups->requests[0].table, "CMSMS");
        EXPECT_EQ(lookups->requests[0].filter, std::vector<std::string>{"2"});
        EXPECT_EQ(form->edSignInID->text(), "S01");
        EXPECT_EQ(form->edSignIn1->text(), "制表：");
        // F2 in the print date never opens the institution lookup.
        lookups->requests.clear();
        host.focus("edPrintDate");
        host.pressKey(Qt::Key_F2);
        EXPECT_TRUE(lookups->requests.empty());

        host.type("edNoteID", "N03");
        host.type("edNote1", "科维示范股份有限公司");
        // Checking chkNoteEPPrint stores true as item 2 of the note value.
        toolkit::setPropertyText(*host.control("chkNoteEPPrint"), "Checked", "True");
        const std::string number = submit();
        ASSERT_FALSE(number.empty()) << form->MessageCodes;
        const Variant values = stored(number).at(2);
        EXPECT_EQ(values.at(4), Variant::arrayOf({wide("每页打印页脚"), Variant(true), wide("N03"), wide("科维示范股份有限公司"),
                                                  wide(""), wide("")}));
        // The sign-in number chosen through F2 above is stored as item 2 of value 3.
        EXPECT_EQ(values.at(3).at(2), wide("S01"));
    });
}

TEST_P(BanklistTest, LockedBlocksStayReadOnly)
{
    // The change is made before create because the form reads its defaults when it is created.
    // Only the note block becomes locked, and the sign-in block stays editable.
    execute("UPDATE report_defaults SET note_lookup = 'N' WHERE program_code = 'BANKLIST'", {});
    create();
    EXPECT_EQ(prop("btnNote", "Enabled"), "False");
    EXPECT_EQ(prop("btnSignIn", "Enabled"), "True");
    for (const char* name : {"edNoteID", "edNote1", "edNote2", "edNote3"})
        EXPECT_EQ(prop(name, "ReadOnly"), "True") << name;
    EXPECT_EQ(prop("edSignInID", "ReadOnly"), "False");
    whileShown([&] {
        form->pgOption->setActivePageIndex(1);
        host.focus("edNoteID");
        // F2 in a locked field opens no lookup, and the default number stays.
        host.pressKey(Qt::Key_F2);
        EXPECT_TRUE(lookups->requests.empty());
        EXPECT_EQ(form->edNoteID->text(), "N01");
    });
}

TEST_P(BanklistTest, StoredControlsEndWithTheNoteAndSignInBlocks)
{
    create();
    // SchemeProperties is a semicolon-terminated list of control.property entries, the controls
    // that a scheme saves and restores.
    const std::string& list = form->SchemeProperties;
    const std::string blocks = "edNoteID.text;edNote1.text;edNote2.text;edNote3.text;chkNoteEPPrint.checked;"
                               "edSignInID.text;edSignIn1.text;edSignIn2.text;edSignIn3.text;chkSignInEPPrint.checked;";
    ASSERT_GE(list.size(), blocks.size()) << list;
    EXPECT_EQ(list.substr(list.size() - blocks.size()), blocks) << list;
    // rfind with position 0 succeeds only at the start, so this checks that the list begins with
    // these two entries.
    EXPECT_EQ(list.rfind("cbo01.itemindex;sp02.style;", 0), 0u) << list;
    EXPECT_EQ(list.find("cboDateType"), std::string::npos) << list;
    EXPECT_EQ(list.find("chkView"), std::string::npos) << list;
}

TEST_P(BanklistTest, ReportButtonsFollowTheServerAndThePeriodicToggle)
{
    create();
    // btnQuery and btnDesign are enabled only in process. btnOk's caption is the same for both
    // transports.
    const bool local = GetParam() == Transport::InProcess;
    const char* enabled = local ? "True" : "False";
    EXPECT_EQ(prop("btnQuery", "Enabled"), enabled);
    EXPECT_EQ(prop("btnDesign", "Enabled"), enabled);
    EXPECT_EQ(prop("btnOk", "Caption"), "后台处理");
    whileShown([&] {
        // Edition 7.0 has no web report.
        EXPECT_EQ(prop("btnWebDesign", "Visible"), testedEdition() == 7 ? "False" : "True");
        // btnWebDesign sits 15 pixels right of btnPeriod. For example, left 100 and width 75 give
        // 190.
        EXPECT_EQ(prop("btnWebDesign", "Left"), std::to_string(form->btnPeriod->left() + form->btnPeriod->width() + 15));
        // The first click disables all three report buttons. The second click restores the first
        // two as the server allows, and web design comes back enabled on both transports.
        host.click("btnPeriod");
        for (const char* button : {"btnQuery", "btnDesign", "btnWebDesign"})
            EXPECT_EQ(prop(button, "Enabled"), "False") << button;
        host.click("btnPeriod");
        EXPECT_EQ(prop("btnQuery", "Enabled"), enabled);
        EXPECT_EQ(prop("btnDesign", "Enabled"), enabled);
        EXPECT_EQ(prop("btnWebDesign", "Enabled"), "True");
    });
}

TEST_P(BanklistTest, ProgramRuleDisablesTheQueryButton)
{
    // The rule is set before create because the form reads it at creation.
    execute("UPDATE programs SET query_disabled = 'Y' WHERE program_code = 'BANKLIST'", {});
    create();
    const char* byServer = GetParam() == Transport::InProcess ? "True" : "False";
    // Edition 7.0 has no such rule: the query button follows the server alone.
    EXPECT_EQ(prop("btnQuery", "Enabled"), testedEdition() == 7 ? byServer : "False");
    EXPECT_EQ(prop("btnDesign", "Enabled"), byServer);
}

TEST_P(BanklistTest, HostRequestsSubmitAndClose)
{
    create();
    const Variant names = Variant::arrayOf({Variant::arrayOf({widePair("选择金融机构种类", "cbo01")}), Variant::arrayOf({""})});
    // Mode 2: submitted without a dialog, the number only recorded.
    ASSERT_EQ(host.controller().Notify(5, 0, Variant::arrayOf({2, Variant::arrayOf({true, names})})), 0);
    const std::string codes = form->MessageCodes;
    const std::string number = form->ResultValue.toText();
    ASSERT_EQ(number.size(), 8u) << codes;
    EXPECT_NE(codes.find("I;-000004;" + number), std::string::npos) << codes;
    EXPECT_TRUE(host.boxTexts().empty());
    EXPECT_EQ(stored(number).at(0).at(1), wide("BANKLIST"));
    // The close is queued, so the form is gone only after the events have run.
    TestHost::processEvents();
    EXPECT_TRUE(host.controller().IsFormNil());
    EXPECT_EQ(host.controller().ResultCode, 1);
    EXPECT_EQ(host.controller().ResultValue, Variant(number));
}

TEST_P(BanklistTest, HostCommandPressesAndCloses)
{
    // Commands 4 and 5 must both close the form. The events are processed first so the previous
    // iteration's form has been freed before a new one is created.
    for (int command : {4, 5}) {
        TestHost::processEvents();
        create();
        const Variant names = Variant::arrayOf({Variant::arrayOf({widePair("选择金融机构种类", "cbo01")}), Variant::arrayOf({""})});
        ASSERT_EQ(host.controller().Notify(5, 0, Variant::arrayOf({command, Variant::arrayOf({true, names})})), 0);
        TestHost::processEvents();
        EXPECT_TRUE(host.controller().IsFormNil()) << command;
    }
}

TEST_P(BanklistTest, AtTimeModeSendsTheEnteredTime)
{
    create();
    whileShown([&] {
        form->pgOption->setActivePageIndex(1);
        // In at-time mode, environment item 10 becomes 2, and item 11 holds the entered moment as
        // a day count.
        toolkit::setPropertyText(*host.control("rdoExceptTime"), "Checked", "True");
        host.type("edDate", "2030/01/02");
        host.type("edHour", "13");
        host.type("edMin", "5");
        host.type("edSec", "9");
        const std::string number = submit();
        ASSERT_FALSE(number.empty()) << form->MessageCodes;
        const Variant environment = stored(number).at(0);
        EXPECT_EQ(environment.at(10), Variant(2));
        // Days from 1899-12-30 plus the time of day: 13:05:09 is 47109 seconds, and 47109 / 86400
        // ≈ 0.5452 of a day.
        const double expected = QDate(1899, 12, 30).daysTo(QDate(2030, 1, 2)) + (13 * 3600 + 5 * 60 + 9) / 86400.0;
        EXPECT_NEAR(environment.at(11).toDateTime(), expected, 1e-6);
        const auto request = erpdb::jobRequest(database().connection(), number);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->generationMode, 2);
        EXPECT_EQ(request->runAt, "2030-01-02 13:05:09");
    });
}

// A periodic job of each cycle kind: the periodic array, the schedule and the range as
// the server's job runner reads them, the first run as the job's run time.
TEST_P(BanklistTest, PeriodicJobsStoreTheirSchedule)
{
    // These helpers set Checked and ItemIndex through published properties, not through clicks.
    const auto check = [&](const char* name) { toolkit::setPropertyText(*host.control(name), "Checked", "True"); };
    const auto pick = [&](const char* name, int index) { toolkit::setPropertyText(*host.control(name), "ItemIndex", std::to_string(index)); };
    // Start date 20240515 with range kind 0, meaning no end is set.
    const Variant noRange = Variant::arrayOf({wide("20240515"), 0});
    const struct {
        const char* desc;
        std::function<void()> choose;
        Variant schedule;
        Variant range;
        const char* firstRun; // "" for every so many hours: at once
    } cases[] = {
        {"every 3 days", [&] { check("rdoEveryday"); host.type("meDay", "3"); }, Variant::arrayOf({0, wide("3")}), noRange,
         "2024-05-15"},
        {"every week on Monday, five times",
         [&] {
             check("rdoEveryWeek");
             host.type("meWeek", "1");
             pick("cboDayofWeek", 1);
             host.type("meCycleRang_2", "5");
         },
         Variant::arrayOf({1, Variant::arrayOf({wide("1"), 1})}), Variant::arrayOf({wide("20240515"), 1, wide("5")}),
         "2024-05-20"},
        {"every 2 weeks on Friday",
         [&] {
             check("rbCycleRang_1");
             host.type("meWeek", "2");
             pick("cboDayofWeek", 5);
         },
         Variant::arrayOf({1, Variant::arrayOf({wide("2"), 5})}), noRange, "2024-05-24"},
        {"every month on day 31 until the year's end",
         [&] {
             check("rdoEveryMonth");
             check("rdomonth_1");
             host.type("meMonth_M1", "1");
             host.type("meMonth_D", "31");
             host.type("meEndDate", "2024/12/31");
         },
         Variant::arrayOf({2, Variant::arrayOf({0, wide("1"), wide("31")})}),
         Variant::arrayOf({wide("20240515"), 2, wide("20241231")}), "2024-05-31"},
        {"the last Sunday of every second month",
         [&] {
             check("rbCycleRang_1");
             check("rdomonth_2");
             host.type("meMonth_M2", "2");
             pick("cbo1Month_M2", 4);
             pick("cbo2Month_M2", 0);
         },
         Variant::arrayOf({2, Variant::arrayOf({1, wide("2"), 4, 0})}), noRange, "2024-06-30"},
        {"every 6 hours", [&] { check("rbEveryHour"); host.type("edEveryHour", "6"); },
         Variant::arrayOf({3, 6.0}), noRange, ""},
    };
    create();
    whileShown([&] {
        host.click("btnPeriod");
        EXPECT_EQ(prop("gbDynamicFields", "Enabled"), "False") << "the list has no date conditions";
        // The cases run in order on one open form, and some rely on earlier choices. "Every 2
        // weeks" still has the weekly cycle checked from the case before, and "the last Sunday"
        // still has the monthly cycle from the case before it. 2024-05-15 is a Wednesday, so the
        // first Monday run is on 05-20 and the first Friday run on 05-24.
        for (const auto& c : cases) {
            if (testedEdition() == 7 && c.schedule.at(0) == Variant(3)) {
                EXPECT_EQ(host.control("rbEveryHour"), nullptr) << "edition 7.0 has no hourly cycle";
                EXPECT_EQ(host.control("edEveryHour"), nullptr);
                continue;
            }
            // The start date and time are typed again each time, and 8 and 30 are stored as
            // "08:30".
            host.type("meStartDate", "2024/05/15");
            host.type("sePeriodHour", "8");
            host.type("sePeriodMin", "30");
            c.choose();
            const double before = QDateTime::currentSecsSinceEpoch() / 86400.0 + 25569.0 - 1.0 / 1440;
            const std::string number = submit();
            ASSERT_FALSE(number.empty()) << c.desc << ": " << form->MessageCodes;
            const Variant conditions = stored(number);
            ASSERT_EQ(conditions.highBound(), 4) << c.desc;
            EXPECT_EQ(conditions.at(3), Variant::arrayOf({wide("Y"), wide("08:30"), c.schedule, c.range})) << c.desc;
            // The list has no date conditions, so the fifth element holds only a count of 0.
            EXPECT_EQ(conditions.at(4), Variant::arrayOf({0})) << c.desc << ": no date conditions";
            const Variant& environment = conditions.at(0);
            // A periodic job stores "r" in environment item 9, where a plain OK stores "R".
            EXPECT_EQ(environment.at(9), wide("r")) << c.desc;
            EXPECT_EQ(environment.at(10), Variant(2)) << c.desc;
            const auto request = erpdb::jobRequest(database().connection(), number);
            ASSERT_TRUE(request) << c.desc;
            // An hourly job has no fixed first run. Its environment time is checked only against
            // the time taken before the submission.
            if (*c.firstRun) {
                EXPECT_EQ(request->runAt, std::string(c.firstRun) + " 08:30:00") << c.desc;
            } else {
                EXPECT_GT(environment.at(11).toDateTime(), before) << c.desc << ": at once";
            }
        }
    });
}

// The company's date style and whether it uses Republic years, read by the form itself.
TEST(BanklistSettings, DateStylesFollowTheCompanySettings)
{
    const struct {
        const char* desc;
        const char* sys001;
        const char* sys026;
        int items;
        int selected;
    } cases[] = {
        {"day-month-year preselected", "3", "1", 5, 2},
        {"no Republic years", "1", "2", 3, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh host because the form reads these settings when it is created.
        TestHost host("BanklistC.so");
        {
            // The database object belongs to the inner block, so it is destroyed before the form
            // is created.
            auto db = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                            erpdb::OpenMode::Existing);
            const char* update =
                "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = $2";
            db->connection().execute(update, {std::string(c.sys001), std::string("Sys001")});
            db->connection().execute(update, {std::string(c.sys026), std::string("SYS026")});
        }
        ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0) << c.desc;
        auto* combo = static_cast<toolkit::ComboBox*>(host.control("cboDateType"));
        // Settings "3"/"1" give five date styles with index 2 selected. Settings "1"/"2" give
        // three styles with index 0 selected.
        EXPECT_EQ(combo->items().count(), c.items) << c.desc;
        EXPECT_EQ(combo->itemIndex(), c.selected) << c.desc;
        // The form is freed before the host goes out of scope at the end of the iteration.
        host.controller().FreeForm();
    }
}

// The scheme area against the real server: save, change everything, open and get every
// value back; rename in place with its checks; delete with its question; the view styles;
// a restore that fails part-way; another user's schemes never listed.
TEST_P(BanklistTest, SchemesSaveOpenRenameAndDelete)
{
    create();
    auto* list = static_cast<toolkit::ListView*>(host.control("lstCondition"));
    ASSERT_NE(list, nullptr);
    auto captions = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list->items().count(); ++i)
            out.push_back(list->items().item(i)->caption());
        return out;
    };
    // Every item with this caption is selected in turn, and the current selection is returned,
    // which may be none.
    auto select = [&](const std::string& caption) {
        for (int i = 0; i < list->items().count(); ++i)
            if (list->items().item(i)->caption() == caption)
                list->setSelected(list->items().item(i));
        return list->selected();
    };
    // Renames through the list's own editor, as a person types and presses Enter.
    auto rename = [&](const std::string& from, const std::string& to) {
        // editCaption starts in-place editing, and after the events run the editor is the widget
        // with focus. Without one, the lambda reports a marker instead of failing.
        list->editCaption(select(from));
        TestHost::processEvents();
        auto* editor = dynamic_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return std::string("<no editor>");
        editor->setText(QString::fromStdString(to));
        host.pressKey(Qt::Key_Return);
        TestHost::processEvents();
        return list->selected() ? list->selected()->caption() : std::string("<none>");
    };
    {
        // Another user's scheme of the same program.
        erpdb::ConditionScheme other{"别人的方案", "205", "BANKLIST", "20240101", "cbo01.itemindex;", "3\r\n"};
        // A scheme of user 205 for the same program must not appear in the list of user 796.
        erpdb::insertScheme(database().connection(), other);
    }
    whileShown([&] {
        // Kind "邮局", a list of three institutions, a note line.
        form->cbo01->setItemIndex(8);
        // With UserChoice off, sp02 takes a list of values. Choosing rows 0 to 2 in one lookup
        // fills it with three institutions.
        toolkit::setPropertyText(*form->sp02, "UserChoice", "False");
        lookups->rows = {0, 1, 2};
        form->sp02->ValueList()->setFocus();
        host.pressKey(Qt::Key_F2);
        ASSERT_EQ(prop("sp02", "Items.Count"), "3");
        host.type("edNote1", "只供示范");
        ASSERT_TRUE(form->SaveScheme(form->SchemeProperties, "月报", false)) << form->MessageTexts;
        ASSERT_TRUE(form->SaveScheme(form->SchemeProperties, "Alpha", false)) << form->MessageTexts;
        ASSERT_TRUE(form->RefreshSchemeList());
        // "Alpha" sorts first because its ASCII bytes are smaller than the lead bytes of the UTF-8
        // characters.
        EXPECT_EQ(captions(), (std::vector<std::string>{"Alpha", "月报"})) << "sorted; nobody else's";

        // Everything changed, then the scheme opened.
        form->cbo01->setItemIndex(0);
        toolkit::setPropertyText(*form->sp02, "UserChoice", "True");
        host.type("edNote1", "");
        select("月报");
        host.click("btnOpen");
        // Opening the scheme brings back kind item 8, list mode, the three institutions and the
        // note line.
        EXPECT_EQ(form->cbo01->itemIndex(), 8);
        EXPECT_EQ(prop("sp02", "IsRangeMode"), "False");
        EXPECT_EQ(prop("sp02", "Items.Count"), "3");
        EXPECT_EQ(form->edNote1->text(), "只供示范");

        // Renaming: blank, 21 ASCII and 11 Chinese characters refused with a box each;
        // 10 Chinese characters (20 GBK bytes) and a name differing in case only accepted.
        const struct {
            const char* desc;
            std::string from;
            std::string to;
            std::string kept;
            bool box;
        } renames[] = {
            {"blank", "月报", "  ", "月报", true},
            {"21 ASCII characters", "月报", std::string(21, 'x'), "月报", true},
            {"11 Chinese characters", "月报", "一二三四五六七八九十百", "月报", true},
            {"a name in use", "月报", "Alpha", "月报", true},
            {"10 Chinese characters", "月报", "一二三四五六七八九十", "一二三四五六七八九十", false},
            {"only the case differs", "Alpha", "ALPHA", "ALPHA", false},
            {"the same text", "ALPHA", "ALPHA", "ALPHA", false},
        };
        // Ten Chinese characters at two GBK bytes each make 20 and pass. Eleven make 22, and 21
        // ASCII characters make 21, so both are refused.
        for (const auto& r : renames) {
            host.dialogs().clear();
            EXPECT_EQ(rename(r.from, r.to), r.kept) << r.desc;
            EXPECT_EQ(host.dialogs().boxes().size(), r.box ? 1u : 0u) << r.desc;
        }
        std::vector<std::string> stored;
        // The names are read straight from the database to show that the renames reached the
        // server.
        for (const auto& scheme : erpdb::conditionSchemes(database().connection(), "796", "BANKLIST"))
            stored.push_back(scheme.name);
        EXPECT_EQ(stored, (std::vector<std::string>{"ALPHA", "一二三四五六七八九十"}));

        // Delete: No keeps it, Yes removes it.
        select("ALPHA");
        // The next question box is answered No, so the delete leaves both schemes.
        host.dialogs().answer(toolkit::ModalResult::No);
        host.click("btnDelete");
        EXPECT_EQ(captions().size(), 2u);
        select("ALPHA");
        host.dialogs().answer(toolkit::ModalResult::Yes);
        host.click("btnDelete");
        EXPECT_EQ(captions(), std::vector<std::string>{"一二三四五六七八九十"});

        // ToolButton1 steps through the view styles.
        for (const char* style : {"vsSmallIcon", "vsList", "vsReport", "vsIcon"}) {
            host.click("ToolButton1");
            EXPECT_EQ(toolkit::propertyText(*list, "ViewStyle"), style);
        }

        // A restore that fails part-way keeps what it restored and says so.
        const Variant broken = Variant::arrayOf(
            {Variant("坏方案"), Variant("796"), Variant("20240101"), Variant("BANKLIST"),
             Variant("edNote1.Text;cbo01.ItemIndex;"), Variant("已还原\r\nnot a number\r\n"), Variant(false)});
        // The scheme is inserted directly through the application server, bypassing the form's own
        // save checks. The call is expected to return empty text.
        EXPECT_EQ(invokeMember(form->AppServer, "InsertConTable", {broken}), Variant(""));
        ASSERT_TRUE(form->RefreshSchemeList());
        host.dialogs().clear();
        form->MessageCodes.clear();
        select("坏方案");
        host.click("btnOpen");
        EXPECT_EQ(form->edNote1->text(), "已还原");
        // The partial restore reports R;200235 and shows one box, and the first value stays in
        // place.
        EXPECT_TRUE(reported("R;200235")) << form->MessageCodes;
        EXPECT_EQ(host.dialogs().boxes().size(), 1u);

        // Renaming to the same text asks no server: with the scheme gone from the server,
        // a call would fail and say so.
        ASSERT_TRUE(erpdb::deleteScheme(database().connection(), "坏方案", "796", "BANKLIST"));
        host.dialogs().clear();
        EXPECT_EQ(rename("坏方案", "坏方案"), "坏方案");
        EXPECT_TRUE(host.dialogs().boxes().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(Server, BanklistTest, ::testing::Values(Transport::InProcess, Transport::Grpc),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                             // The suffixes "InProcess" and "Grpc" name the two instances of every
                             // BanklistTest test.
                             return info.param == Transport::Grpc ? "Grpc" : "InProcess";
                         });

} // namespace
} // namespace corvane::test
