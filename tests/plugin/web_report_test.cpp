// The web report from the loaded plug-in: the run registered with the in-process
// application server, its web data prepared by the real server module, the site of the
// application server (started here on loopback over the same installation) asked whether
// it is there, and the page handed to the desktop's opener, a script that records it.
#include "support/dead_port.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include "module/forms/banklist/banklist.h"

#include "appserver/server_context.h"
#include "appserver/server_settings.h"
#include "appserver/site/report_site.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"

#include "toolkit/combo_box.h"
#include "toolkit/property_table.h"

#include <corvane/variant_codec.h>

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>


namespace corvane::test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}


class WebReportTest : public ::testing::Test {
protected:
    WebReportTest()
    {
        host.dir().write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + openedFile.string() + "\"\n");
        fs::permissions(host.dir().path() / "opener.sh", fs::perms::owner_all);
        installModule(CORVANE_BANKLIST_MODULE);
        const fs::path settings = host.dir().path() / "Server" / "CorvaneS.ini";
        m_context = appserver::ServerContext::create(appserver::ServerSettings::load(settings),
                                                     appserver::ServerLog::toFile(siteLog));
        m_site = std::make_unique<appserver::site::ReportSite>(m_context, "127.0.0.1:0");
        siteAddress = "http://127.0.0.1:" + std::to_string(m_site->port()) + "/webreport";
        setSite(siteAddress);
    }

    void installModule(const char* library)
    {
        const fs::path folder = host.dir().path() / "Server" / "S_PKG";
        fs::create_directories(folder);
        fs::copy_file(library, folder / "BANKLISTS.so", fs::copy_options::overwrite_existing);
    }

    erpdb::Database& database()
    {
        if (!m_database)
            m_database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                               erpdb::OpenMode::Existing);
        return *m_database;
    }

    void setSite(const std::string& base)
    {
        database().connection().execute("DELETE FROM web_report_config", {});
        if (!base.empty())
            database().connection().execute("INSERT INTO web_report_config (site_key, base_url) VALUES ('', $1)", {base});
    }

    void create(const std::string& codePage = "936")
    {
        // The database holds simplified Chinese; the interface's code page chooses the language.
        host.dir().write("Client/CorvaneC.ini", "[CodePage]\nUICodePage = " + codePage
                                                    + "\nDBCodePage = 936\n[Server Information]\nComputerName = 127.0.0.1\n");
        ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0) << host.property("MessageCodes");
    }

    /// Presses the web report button on the shown form; the texts of the boxes it showed.
    std::vector<std::string> pressWeb()
    {
        const std::size_t before = host.boxTexts().size();
        host.click("btnWebDesign");
        EXPECT_EQ(toolkit::propertyText(*host.control("btnWebDesign"), "Enabled"), "True") << "enabled again";
        const std::vector<std::string> all = host.boxTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    /// The address the opener was started with; "" when it was not started.
    std::string opened() const
    {
        // The opener runs on after the click; it has written its argument once the file is there.
        for (int i = 0; i < 100 && !fs::exists(openedFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(openedFile) ? TempDir::read(openedFile) : std::string();
    }

    /// The SendKeys of the page requests the site answered, in order.
    std::vector<std::string> siteSendKeys() const
    {
        std::vector<std::string> keys;
        const std::string log = fs::exists(siteLog) ? TempDir::read(siteLog) : std::string();
        const std::regex line(R"(ReportView\.aspx \S+ SendKey (\d{14}))");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            keys.push_back((*it)[1]);
        return keys;
    }

    TestHost host{"BanklistC.so"};
    const fs::path openedFile = host.dir().path() / "opened.txt";
    const fs::path siteLog = host.dir().path() / "site.log";
    const ScopedEnv opener{"CORVANE_REPORT_VIEWER", (host.dir().path() / "opener.sh").string()};
    std::string siteAddress;
    int sitePort() const { return m_site->port(); }

private:
    std::unique_ptr<erpdb::Database> m_database;
    std::shared_ptr<appserver::ServerContext> m_context;
    std::unique_ptr<appserver::site::ReportSite> m_site;
};

struct Culture {
    const char* codePage;
    const char* culture;
    const char* shown; // a text of the page the browser gets; nullptr: the recording module runs
};

void PrintTo(const Culture& culture, std::ostream* out)
{
    *out << culture.codePage;
}

class WebReportCultureTest : public WebReportTest, public ::testing::WithParamInterface<Culture> {};

// The whole road: registered, prepared, reached, opened; the page the browser gets shows
// the institutions of the run in the interface's language.
TEST_P(WebReportCultureTest, OpensThePreparedPageOfTheRun)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    const ScopedEnv record("CORVANE_TEST_RUN_RECORD", (host.dir().path() / "run.json").string());
    if (!GetParam().shown)
        installModule(CORVANE_RECORDING_MODULE);
    create(GetParam().codePage);
    auto* form = static_cast<module::TfrmBanklist*>(host.form());
    std::vector<std::string> boxes;
    std::string typeAfter;
    host.whileShown([&] {
        form->cbo01->setItemIndex(0);
        boxes = pressWeb();
        typeAfter = form->ProgramType;
    });
    EXPECT_TRUE(boxes.empty()) << boxes.front() << "\nsite log:\n" << TempDir::read(siteLog);
    EXPECT_EQ(typeAfter, "R");
    host.controller().FreeForm();
    TestHost::processEvents();
    const std::string job = host.controller().ResultValue.toText();
    ASSERT_EQ(job.size(), 8u) << job;

    const std::string address = opened();
    const std::regex expected(siteAddress + R"(/Server/ReportView\.aspx\?UserID=796&CompanyID=DEMO&DbName=DEMO)"
                              + "&Culture=" + GetParam().culture + "&ReportID=BANKLIST&ExtName=&MainTable=BANKLIST" + job
                              + job + R"(0001&IsPageBreak='N'&SendKey=(\d{14}))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(address, match, expected)) << address;
    const std::vector<std::string> reached = siteSendKeys();
    ASSERT_EQ(reached.size(), 1u) << "one reachability request";
    EXPECT_EQ(reached[0], match[1].str()) << "the same SendKey for the request and the browser";

    const auto request = erpdb::jobRequest(database().connection(), job);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->status, "finished") << "the outcome is recorded";
    if (!GetParam().shown)
        return;
    // The server module prepared the web data of the run, which the page shows.
    const fs::path report = host.dir().path() / "Server" / "Reports" / "DEMO" / "796" / (job + "0001");
    EXPECT_TRUE(fs::exists(report / "BANKLIST.json"));

    httplib::Client client("127.0.0.1", sitePort());
    const auto page = client.Get(address.substr(address.find("/Server/")));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << page->body;
    EXPECT_TRUE(contains(page->body, GetParam().shown)) << page->body.substr(0, 800);
}

INSTANTIATE_TEST_SUITE_P(CodePages, WebReportCultureTest,
                         // At 950 the form's conversion hands the report module its option
                         // flags as texts, which it refuses: the address is checked with a
                         // module that records what it gets.
                         ::testing::Values(Culture{"936", "zh-CHS", "东澜联合银行"}, Culture{"950", "zh-CHT", nullptr},
                                           Culture{"437", "en", "Report (PDF)"}),
                         [](const auto& info) { return std::string("cp") + info.param.codePage; });

// A registration the server refuses still opens the page (of job "ERROR"), and values that
// would change the address are percent-encoded in it.
TEST_F(WebReportTest, AddressValuesArePercentEncoded)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    create();
    auto* form = static_cast<module::TfrmBanklist*>(host.form());
    std::vector<std::string> boxes;
    host.whileShown([&] {
        // A company the server does not know: the registration fails.
        form->CompanyID = "A&B #1";
        form->ExtName = "网#1";
        boxes = pressWeb();
    });
    ASSERT_EQ(boxes.size(), 1u) << "the server's refusal";
    const std::string address = opened();
    EXPECT_TRUE(contains(address, "?UserID=796&CompanyID=A%26B%20%231&DbName=DEMO&")) << address;
    EXPECT_TRUE(contains(address, "&ExtName=%E7%BD%91%231&MainTable=BANKLISTERRORERROR0001%E7%BD%91%231&")) << address;
}

// A browser registered by class name is driven: its window set up in order, then sent to
// the address; the desktop's opener is not started.
TEST_F(WebReportTest, DrivesARegisteredBrowserWindow)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    const fs::path registry = host.dir().path() / "registry.ini";
    std::string text = TempDir::read(registry);
    text.replace(text.find("[Classes]\n"), 10,
                 std::string("[Classes]\nInternetExplorer.Application = ") + CORVANE_BROWSER_OBJECT + "\n");
    host.dir().write("registry.ini", text);
    const fs::path recordFile = host.dir().path() / "browser.txt";
    const ScopedEnv record("CORVANE_TEST_BROWSER_RECORD", recordFile.string());
    create();
    std::vector<std::string> boxes;
    host.whileShown([&] { boxes = pressWeb(); });
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(opened(), "");
    const std::string calls = TempDir::read(recordFile);
    const std::string setUp = "Visible=true\nleft=0\ntop=0\nheight=720\nwidth=1024\nmenubar=0\naddressbar=0\ntoolbar=0\n";
    ASSERT_EQ(calls.substr(0, setUp.size()), setUp) << calls;
    EXPECT_EQ(calls.substr(setUp.size(), 9 + siteAddress.size()), "Navigate " + siteAddress) << calls;
    const std::vector<std::string> reached = siteSendKeys();
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_TRUE(contains(calls, "&SendKey=" + reached[0] + "\n")) << calls;
}

TEST_F(WebReportTest, WithoutASiteRecordBothMessagesShowAndNothingOpens)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    setSite("");
    create();
    std::vector<std::string> boxes;
    host.whileShown([&] { boxes = pressWeb(); });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(contains(boxes[0], "WebReportSiteUrl not Exists, Please Check the table WebReportConfig")) << boxes[0];
    EXPECT_TRUE(contains(boxes[1], "开启报表失败")) << boxes[1];
    EXPECT_EQ(opened(), "");
}

TEST_F(WebReportTest, AnUnreachableSiteIsReportedAndNothingOpens)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    const DeadPort dead;
    setSite("http://127.0.0.1:" + std::to_string(dead.port()));
    create();
    std::vector<std::string> boxes;
    host.whileShown([&] { boxes = pressWeb(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(contains(boxes[0], "web报表网址配置不正确或无法访问！")) << boxes[0];
    EXPECT_EQ(opened(), "");
}

// A module that raises: its reason is shown, the run's outcome is not recorded, and a
// direct query afterwards runs as a report again.
TEST_F(WebReportTest, AFailingModuleIsShownAndTheNextQueryIsAReport)
{
    if (testedEdition() == 7)
        GTEST_SKIP() << "edition 7.0 has no web report";
    installModule(CORVANE_RAISING_MODULE);
    database().connection().execute("UPDATE programs SET register_query_job = 'N' WHERE program_code = 'BANKLIST'", {});
    create();
    const fs::path recordFile = host.dir().path() / "run.json";
    const ScopedEnv record("CORVANE_TEST_RUN_RECORD", recordFile.string());
    std::vector<std::string> boxes;
    host.whileShown([&] {
        boxes = pressWeb();
        installModule(CORVANE_RECORDING_MODULE);
        host.click("btnQuery");
    });
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_TRUE(contains(boxes[0], "产生报表失败! 原因: ")) << boxes[0];
    EXPECT_EQ(opened(), "");
    const auto requests = database().connection().query("SELECT status FROM job_requests");
    ASSERT_EQ(requests.rows.size(), 1u);
    EXPECT_EQ(requests.text(0, 0), "registered") << "UpdateStatus1 was not called";
    const Variant run = variantFromJson(TempDir::read(recordFile));
    EXPECT_EQ(run.at(7), Variant("R"));
}

struct Sys181 {
    const char* value;
    const char* visible;
};

void PrintTo(const Sys181& setting, std::ostream* out)
{
    *out << '"' << setting.value << '"';
}

class Sys181Test : public WebReportTest, public ::testing::WithParamInterface<Sys181> {};

TEST_P(Sys181Test, HidesTheButtonOnlyWhenN)
{
    const auto [value, visible] = GetParam();
    database().connection().execute(
        "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = 'SYS181'",
        {std::string(value)});
    create();
    std::string shown;
    host.whileShown([&] { shown = toolkit::propertyText(*host.control("btnWebDesign"), "Visible"); });
    // Edition 7.0 has no web report: its button never shows.
    EXPECT_EQ(shown, testedEdition() == 7 ? "False" : visible) << "SYS181 = \"" << value << "\"";
}

INSTANTIATE_TEST_SUITE_P(Values, Sys181Test,
                         ::testing::Values(Sys181{"N", "False"}, Sys181{"Y", "True"}, Sys181{"", "True"}),
                         [](const auto& info) { return std::string(*info.param.value ? info.param.value : "empty"); });

} // namespace
} // namespace corvane::test
