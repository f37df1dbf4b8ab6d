// The report run from the loaded plug-in with the in-process application server: what the
// direct query and the design run hand the server module in the package folder, what they
// register with the server, and what the user sees when the module is missing, is no
// server module, or fails.
#include "support/temp_dir.h"
#include "support/test_host.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"

#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <corvane/variant_codec.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    Variant recordedRun() const
    {
        std::ifstream in(recordFile);
        std::stringstream text;
        text << in.rdbuf();
        return variantFromJson(text.str());
    }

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
    ASSERT_EQ(queryNumber.size(), 12u) << queryNumber;
    EXPECT_EQ(query.at(8), Variant(queryNumber.substr(0, 8) + "0001"));
    EXPECT_EQ(query.at(10), Variant(1));

    const Variant design = recordedRun();
    const std::string designNumber = design.at(0).toText();
    ASSERT_EQ(designNumber.size(), 12u) << designNumber;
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
