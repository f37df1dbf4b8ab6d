// The report run from the loaded plug-in with the in-process application server: what the
// direct query and the design run hand the server module in the package folder, what they
// register with the server, and what the user sees when the module is missing, is no
// server module, or fails.
#include "support/csv_reader.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include "module/controls/select_panel.h"
#include "module/forms/banklist/banklist.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"

#include "shell/services/lookup_data.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <corvane/variant_codec.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace corvane::test {
namespace {

class ReportRunTest : public ::testing::Test {
protected:
    std::filesystem::path packageFolder() const { return host.dir().path() / "Server" / "S_PKG"; }

    /// Puts a library where the program's server module is looked for.
    void installModule(const char* library)
    {
        std::filesystem::create_directories(packageFolder());
        std::filesystem::copy_file(library, packageFolder() / "BANKLISTS.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void create()
    {
        // Simplified Chinese on the screen, whatever the machine's locale.
        host.dir().write("Client/CorvaneC.ini", "[CodePage]\nUICodePage = 936\nDBCodePage = 936\n"
                                                "[Server Information]\nComputerName = 127.0.0.1\n");
        ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0) << host.property("MessageCodes");
    }

    /// The run array the recording module was handed.
    Variant recordedRun() const { return variantFromJson(TempDir::read(recordFile)); }

    erpdb::Database& database()
    {
        if (!m_database)
            m_database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                               erpdb::OpenMode::Existing);
        return *m_database;
    }

    /// Presses a button on the shown form (inside TestHost::whileShown); the texts of the
    /// boxes it showed.
    std::vector<std::string> press(const char* button)
    {
        const std::size_t before = host.boxTexts().size();
        host.click(button);
        EXPECT_EQ(toolkit::propertyText(*host.control(button), "Enabled"), "True") << "enabled again afterwards";
        const std::vector<std::string> all = host.boxTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    TestHost host{"BanklistC.so"};
    const std::filesystem::path recordFile = host.dir().path() / "run.json";
    const ScopedEnv record{"CORVANE_TEST_RUN_RECORD", recordFile.string()};

private:
    std::unique_ptr<erpdb::Database> m_database;
};

TEST_F(ReportRunTest, DirectQueryHandsTheModuleItsRunArray)
{
    installModule(CORVANE_RECORDING_MODULE);
    database().connection().execute("UPDATE programs SET register_query_job = 'N' WHERE program_code = 'BANKLIST'", {});
    create();
    std::vector<std::string> boxes;
    host.whileShown([&] { boxes = press("btnQuery"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("已记录"), std::string::npos) << boxes[0] << ": the module's last message is shown";

    const Variant run = recordedRun();
    ASSERT_EQ(run.lowBound(), 0);
    ASSERT_EQ(run.highBound(), 11);
    // Without registering the query there is no job number and the key is "0001".
    const Variant expected[] = {Variant(""), Variant(""), Variant("DEMO"), Variant("796"), Variant("DEMO"), Variant(),
                                Variant(1),  Variant("R"), Variant("0001"), Variant(9), Variant(1), Variant("936")};
    for (int i = 0; i <= 11; ++i) {
        if (i == 5)
            continue;
        EXPECT_EQ(run.at(i), expected[i]) << i;
    }
    // The condition values as the form collected them: the kind "全部" and the range.
    const Variant& values = run.at(5);
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(values.at(1), Variant::arrayOf({"A", "全部"}));
    EXPECT_EQ(database().connection().query("SELECT request_no FROM job_requests").rows.size(), 0u)
        << "nothing registered";
}

TEST_F(ReportRunTest, RegisteredQueryAndDesignRunUnderTheirJobNumber)
{
    installModule(CORVANE_RECORDING_MODULE);
    database().connection().execute("UPDATE programs SET register_query_job = 'Y' WHERE program_code = 'BANKLIST'", {});
    create();
    Variant query;
    std::vector<std::string> boxes;
    host.whileShown([&] {
        press("btnQuery");
        query = recordedRun();
        // Design: registered, run with DirectQuery 0, its outcome recorded; no report was
        // written (the module only records), so the queue manager cannot open one.
        boxes = press("btnDesign");
    });
    const std::string queryNumber = query.at(0).toText();
    ASSERT_EQ(queryNumber.size(), 8u) << queryNumber;
    EXPECT_EQ(query.at(8), Variant(queryNumber.substr(0, 8) + "0001"));
    EXPECT_EQ(query.at(10), Variant(1));

    const Variant design = recordedRun();
    const std::string designNumber = design.at(0).toText();
    ASSERT_EQ(designNumber.size(), 8u) << designNumber;
    EXPECT_NE(designNumber, queryNumber);
    EXPECT_EQ(design.at(8), Variant(designNumber.substr(0, 8) + "0001"));
    EXPECT_EQ(design.at(10), Variant(0));
    // The host reads the job number when the form is freed.
    host.controller().FreeForm();
    TestHost::processEvents();
    EXPECT_EQ(host.controller().ResultCode, 1);
    EXPECT_EQ(host.controller().ResultValue, Variant(designNumber));
    const auto request = erpdb::jobRequest(database().connection(), designNumber);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->status, "finished");
    EXPECT_NE(request->message.find("已记录"), std::string::npos) << request->message;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("开启报表失败"), std::string::npos) << boxes[0];
}

/// The lookup window's choice: its first rows.
class FirstRows : public shell::LookupDialogs {
public:
    std::vector<std::size_t> chooseRows(shell::LookupData&) override { return {0, 1, 2}; }
    std::string pickDate(bool, const std::string&, const std::string&) override { return {}; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

// The report the real server module writes from the form's conditions: the rows of the
// CSV are exactly those a plain query over the same database gives.
TEST_F(ReportRunTest, DirectQueryWritesTheInstitutionsTheDatabaseHolds)
{
    installModule(CORVANE_BANKLIST_MODULE);
    host.managerObject().context().dialogs = std::make_shared<FirstRows>();
    database().connection().execute("UPDATE programs SET register_query_job = 'N' WHERE program_code = 'BANKLIST'", {});
    const struct {
        const char* desc;
        std::function<void(module::TfrmBanklist&)> choose;
        const char* where; // of the plain query
    } cases[] = {
        {"domestic banks 1001 to 1004",
         [&](module::TfrmBanklist& form) {
             form.cbo01->setItemIndex(0);
             form.sp02->BeginEdit()->setText("1001");
             form.sp02->FinalEdit()->setText("1004");
         },
         "kind = '1' AND code BETWEEN '1001' AND '1004'"},
        {"every kind, a list of the lookup's first three",
         [&](module::TfrmBanklist& form) {
             form.cbo01->setItemIndex(9);
             toolkit::setPropertyText(*form.sp02, "UserChoice", "False");
             form.sp02->ValueList()->setFocus();
             host.pressKey(Qt::Key_F2);
         },
         "code IN (SELECT code FROM institutions ORDER BY code LIMIT 3)"},
        {"every kind, every number", [&](module::TfrmBanklist& form) {
             form.cbo01->setItemIndex(9);
             toolkit::setPropertyText(*form.sp02, "UserChoice", "True");
             form.sp02->BeginEdit()->setText("");
             form.sp02->FinalEdit()->setText("");
         },
         "1 = 1"},
    };
    create();
    auto* form = static_cast<module::TfrmBanklist*>(host.form());
    const std::filesystem::path report = host.dir().path() / "Server" / "Reports" / "DEMO" / "796" / "0001";
    host.whileShown([&] {
        for (const auto& c : cases) {
            c.choose(*form);
            const std::vector<std::string> boxes = press("btnQuery");
            ASSERT_EQ(boxes.size(), 1u) << c.desc;
            EXPECT_NE(boxes[0].find("已列出"), std::string::npos) << c.desc << ": " << boxes[0];
            const erpdb::ResultSet expected = database().connection().query(
                std::string("SELECT code, name FROM institutions WHERE ") + c.where + " ORDER BY code");
            const std::vector<std::vector<std::string>> csv = readCsv(report / "BANKLIST.csv");
            ASSERT_EQ(csv.size(), expected.rows.size() + 1) << c.desc << ": a heading and the rows";
            for (std::size_t i = 0; i < expected.rows.size(); ++i) {
                EXPECT_EQ(csv[i + 1].at(0), expected.text(i, 0)) << c.desc;
                EXPECT_EQ(csv[i + 1].at(1), expected.text(i, 1)) << c.desc;
            }
            EXPECT_TRUE(std::filesystem::exists(report / "BANKLIST.pdf")) << c.desc;
        }
    });
}

// Design registers the run; the module then reads every option of the stored request
// (a web page besides the report), and the queue manager opens the PDF in the viewer.
TEST_F(ReportRunTest, DesignWritesAndOpensTheReport)
{
    installModule(CORVANE_BANKLIST_MODULE);
    host.dir().write("viewer.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (host.dir().path() / "shown.txt").string() + "\"\n");
    std::filesystem::permissions(host.dir().path() / "viewer.sh", std::filesystem::perms::owner_all);
    const ScopedEnv viewer("CORVANE_REPORT_VIEWER", (host.dir().path() / "viewer.sh").string());
    create();
    auto* form = static_cast<module::TfrmBanklist*>(host.form());
    std::vector<std::string> boxes;
    host.whileShown([&] {
        form->cbo01->setItemIndex(0);
        host.click("chkHTML"); // as the user ticks it
        boxes = press("btnDesign");
    });
    EXPECT_EQ(boxes.size(), 0u) << (boxes.empty() ? std::string() : boxes[0]);
    host.controller().FreeForm();
    TestHost::processEvents();
    const std::string number = host.controller().ResultValue.toText();
    ASSERT_EQ(number.size(), 8u) << number;
    const std::filesystem::path report =
        host.dir().path() / "Server" / "Reports" / "DEMO" / "796" / (number.substr(0, 8) + "0001");
    for (const char* file : {"BANKLIST.pdf", "BANKLIST.csv", "BANKLIST.html"})
        EXPECT_TRUE(std::filesystem::exists(report / file)) << file;
    for (int i = 0; i < 100 && !std::filesystem::exists(host.dir().path() / "shown.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TempDir::read(host.dir().path() / "shown.txt"), (report / "BANKLIST.pdf").string());
    const auto request = erpdb::jobRequest(database().connection(), number);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->status, "finished");
    EXPECT_NE(request->message.find("已列出"), std::string::npos) << request->message;
}

struct FailingModule {
    const char* desc;
    const char* module; // nullptr: none in the package folder
    const char* shown;
};

class FailingModuleTest : public ReportRunTest, public ::testing::WithParamInterface<FailingModule> {};

TEST_P(FailingModuleTest, AReportThatCannotRunSaysWhy)
{
    if (GetParam().module)
        installModule(GetParam().module);
    create();
    std::vector<std::string> boxes;
    host.whileShown([&] { boxes = press("btnQuery"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(GetParam().shown), std::string::npos) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(
    Modules, FailingModuleTest,
    ::testing::Values(FailingModule{"none", nullptr, "BANKLISTS.so is not in the server package folders"},
                      FailingModule{"noExport", CORVANE_NO_EXPORT_MODULE, "has no GetSvrController"},
                      // A run that fails without a last message of its own keeps its error.
                      FailingModule{"raises", CORVANE_RAISING_MODULE, "磁盘已满"}),
    [](const auto& info) { return std::string(info.param.desc); });

} // namespace
} // namespace corvane::test
