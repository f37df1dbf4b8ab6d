// The web report site as a browser reaches it: the real server module prepares the web
// data of registered runs in a seeded installation, and the site, started on loopback
// over the same settings, answers the report pages, their files and every refusal. The
// pages are drawn with headless Chromium at a desktop's and a phone's width
// (build/screenshots).
#include "servermodule/report_fixture.h"

#include "appserver/server_context.h"
#include "appserver/server_settings.h"
#include "appserver/site/report_site.h"

#include "platform/percent_encoding.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

/// "YYYYMMDDHHMMSS" of this machine's local time, moved by `shift`.
std::string sendKey(std::chrono::seconds shift = {})
{
    // `shift` moves the moment before formatting. The refusal cases use it to build keys an hour
    // old, eleven minutes old and two hours ahead.
    const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + shift);
    std::tm local{};
    // localtime_r fills the caller's struct and leaves no shared static state between threads.
    localtime_r(&at, &local);
    char text[16];
    // Fourteen digits plus the terminating null fit in the 16-byte buffer.
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    // The next search starts after the end of each match, so matches never overlap. For example,
    // "aaaa" holds "aa" twice, not three times.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The installation, context and site are built once for the whole suite and shared by every test
// through static pointers. They are deleted in TearDownTestSuite in the reverse order.
class ReportSiteTest : public ::testing::Test {
protected:
    using Query = std::map<std::string, std::string>;

    static void SetUpTestSuite()
    {
        // This installation supplies the database, the server folder and the settings file that
        // both the server module and the site read.
        installation = new ReportInstallation();
        auto& connection = installation->database().connection();
        // Enough domestic banks for two pages, and one whose name is markup.
        for (int i = 100; i < 180; ++i)
            connection.execute("INSERT INTO institutions (code, name, short_name, kind) VALUES ('1" + std::to_string(i)
                                   + "', '示范银行第" + std::to_string(i) + "分行', '示范" + std::to_string(i) + "', '1')",
                               {});
        // No short_name is given for this row. Its name holds a script tag and a literal "&amp;",
        // which the culture test expects to find escaped on the page.
        connection.execute("INSERT INTO institutions (code, name, kind) VALUES "
                           "('1099', '<script>alert(1)</script>&amp; 银行', '1')",
                           {});
        const ServerModule module;
        // Each job is stored and run with its own code page. The culture test later reads job
        // 20240001 as zh-CHS, 20240002 as zh-CHT and 20240003 as en.
        for (const auto& [job, codePage] : {std::pair{"20240001", "936"}, {"20240002", "950"}, {"20240003", "437"}}) {
            RunSetup setup = webRun(job);
            setup.codePage = codePage;
            installation->storeRequest(setup, 1);
            const RunResult result = module.run(setup.runArray());
            // ASSERT in this void static function returns from setup early. A failed run leaves
            // the site unbuilt.
            ASSERT_EQ(result.code, 0) << result.errorText;
        }
        // A run of another user, whose report lies in that user's folder.
        RunSetup other = webRun("20240004");
        // Queries default to UserID 796, so job 20240004 belongs to someone else and must read as
        // missing.
        other.userId = "102";
        installation->storeRequest(other, 1);
        ASSERT_EQ(module.run(other.runArray()).code, 0);

        const fs::path settingsFile = installation->serverFolder() / "CorvaneS.ini";
        // The context is kept behind a heap pointer so that its lifetime matches the suite rather
        // than a static's.
        context = new std::shared_ptr<appserver::ServerContext>(appserver::ServerContext::create(
            appserver::ServerSettings::load(settingsFile), appserver::ServerLog()));
        // Port 0 lets the system choose a free loopback port, which site->port() reports to every
        // request below.
        site = new appserver::site::ReportSite(*context, "127.0.0.1:0");
    }
    static void TearDownTestSuite()
    {
        // The site goes first because it was built from *context. The installation goes last
        // because its folder holds the settings.
        delete site;
        delete context;
        delete installation;
    }

    static RunSetup webRun(const std::string& job)
    {
        RunSetup setup;
        setup.jobNumber = job;
        // The report key is the job followed by "0001", which is what query() reproduces in
        // MainTable after the report id and the job.
        setup.reportKey = job + "0001";
        setup.programType = "CR";
        setup.numbers = RunSetup::range("1001", "1999");
        return setup;
    }

    /// The query the plug-in sends for a job, with keys replaced or (value "\x01") left out.
    static Query query(const std::string& job, const Query& changes = {})
    {
        // These are the defaults for a fresh request by user 796. SendKey is taken at call time,
        // so the link is current when sent.
        Query keys{{"UserID", "796"},         {"CompanyID", "DEMO"},
                   {"DbName", "DEMO"},        {"Culture", "zh-CHS"},
                   {"ReportID", "BANKLIST"},  {"ExtName", ""},
                   {"MainTable", "BANKLIST" + job + job + "0001"},
                   {"IsPageBreak", "'N'"},    {"SendKey", sendKey()}};
        for (const auto& [key, value] : changes) {
            // "\x01" marks a key to drop, because an empty value is itself meaningful, as
            // ExtName's default shows.
            if (value == "\x01")
                keys.erase(key);
            else
                keys[key] = value;
        }
        return keys;
    }

    static std::string address(const char* path, const Query& keys)
    {
        std::string text = path;
        char separator = '?';
        for (const auto& [key, value] : keys) {
            // Only values are percent-encoded. Keys come out in std::map order, alphabetically,
            // joined by "&" after the first "?".
            text += separator + key + "=" + platform::percentEncoded(value);
            separator = '&';
        }
        return text;
    }

    // Chromium needs an absolute URL, unlike the httplib client, which takes only a path.
    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(site->port()) + path; }

    static httplib::Result get(const std::string& path)
    {
        // A new client per request means no connection is reused between cases.
        httplib::Client client("127.0.0.1", site->port());
        return client.Get(path);
    }

    static inline ReportInstallation* installation = nullptr;
    static inline std::shared_ptr<appserver::ServerContext>* context = nullptr;
    static inline appserver::site::ReportSite* site = nullptr;
};

TEST_F(ReportSiteTest, PageShowsTheRunInTheRequestedCulture)
{
    const struct {
        const char* desc;
        const char* job;
        const char* culture;
        std::vector<std::string> shown;
    } cases[] = {
        {"simplified", "20240001", "zh-CHS",
         {"<html lang=\"zh-CN\"", "科维示范股份有限公司", "示范银行第100分行", "本报表仅供内部使用", "制表：", "报表 PDF",
          "数据 CSV", "下一页", "2024/05/01"}},
        {"traditional", "20240002", "zh-CHT", {"<html lang=\"zh-TW\"", "示範銀行第100分行", "報表 PDF", "下一頁", "簽核"}},
        {"english", "20240003", "en", {"<html lang=\"en\"", "Report (PDF)", "Data (CSV)", "Next", "Sign-in"}},
    };
    for (const auto& c : cases) {
        const auto answer = get(address("/Server/ReportView.aspx", query(c.job, {{"Culture", c.culture}})));
        ASSERT_TRUE(answer) << c.desc;
        // On failure the body is printed, so the site's own error text shows.
        ASSERT_EQ(answer->status, 200) << c.desc << ": " << answer->body;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8") << c.desc;
        EXPECT_TRUE(contains(answer->get_header_value("Content-Security-Policy"), "default-src 'none'")) << c.desc;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << c.desc;
        for (const std::string& text : c.shown)
            EXPECT_TRUE(contains(answer->body, text)) << c.desc << ": " << text;
        // The site's escaping turns "<" into "&lt;" and the stored "&amp;" into "&amp;amp;".
        // Either spelling of the final character is accepted, so one check covers every culture.
        EXPECT_FALSE(contains(answer->body, "<script")) << c.desc << ": the institution named as markup is escaped";
        EXPECT_TRUE(contains(answer->body, "&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp; 银行")
                    || contains(answer->body, "&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp; 銀行"))
            << c.desc;
    }
}

TEST_F(ReportSiteTest, LongListsArePagedWithLinks)
{
    // 85 domestic banks in the range: 50 on the first page, 35 on the second.
    const auto first = get(address("/Server/ReportView.aspx", query("20240001")));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    // Each "<tr>" is one row, and one of them is the heading, so 51 tags mean fifty data rows.
    EXPECT_EQ(count(first->body, "<tr>") - 1, 50u) << "the heading row and fifty rows";
    // On failure only the part of the body from the page navigation onward is printed.
    EXPECT_TRUE(contains(first->body, "第 1 页，共 2 页")) << first->body.substr(first->body.find("<nav class=\"pages\""));
    EXPECT_TRUE(contains(first->body, "&amp;Page=2\" rel=\"next\">下一页</a>"));
    EXPECT_FALSE(contains(first->body, "rel=\"prev\""));

    // Page 9 lies past the end, so it must render exactly like page 2, the last one.
    for (const char* page : {"2", "9"}) {
        const auto last = get(address("/Server/ReportView.aspx", query("20240001", {{"Page", page}})));
        ASSERT_TRUE(last);
        ASSERT_EQ(last->status, 200) << page;
        EXPECT_EQ(count(last->body, "<tr>") - 1, 35u) << page << ": a page past the end shows the last";
        EXPECT_TRUE(contains(last->body, "第 2 页，共 2 页")) << page;
        EXPECT_TRUE(contains(last->body, "rel=\"prev\"")) << page;
        EXPECT_TRUE(contains(last->body, "示范银行第179分行")) << page;
    }
}

TEST_F(ReportSiteTest, PageLinksToTheRunsFiles)
{
    const auto page = get(address("/Server/ReportView.aspx", query("20240001")));
    ASSERT_TRUE(page);
    for (const auto& [kind, type, start] : {std::tuple{"pdf", "application/pdf", "%PDF"},
                                            std::tuple{"csv", "text/csv; charset=utf-8", "\xEF\xBB\xBF"}}) {
        // The link as the page gives it, its "&amp;" read as a browser reads it.
        const std::string marker = std::string("&amp;File=") + kind + "\"";
        const std::size_t end = page->body.find(marker);
        ASSERT_NE(end, std::string::npos) << kind;
        // Search back from the marker to the nearest href, and add 6 to skip `href="` itself.
        const std::size_t begin = page->body.rfind("href=\"", end) + 6;
        // Relative to the page's folder, as a browser resolves it.
        std::string link = "/webreport/Server/" + page->body.substr(begin, end + marker.size() - 1 - begin);
        // The search resumes one past the "&" just put in, so a replaced entity is never matched
        // again.
        for (std::size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
            link.replace(at, 5, "&");
        const auto file = get(link);
        ASSERT_TRUE(file) << kind;
        ASSERT_EQ(file->status, 200) << kind << ": " << link;
        EXPECT_EQ(file->get_header_value("Content-Type"), type) << kind;
        // A PDF begins with "%PDF". The CSV begins with the UTF-8 byte order mark EF BB BF.
        EXPECT_EQ(file->body.substr(0, std::string(start).size()), start) << kind;
    }
}

// 404 covers reports that are missing or not the caller's, 403 covers links too old, too new or
// with no valid time, and 400 covers malformed keys.
TEST_F(ReportSiteTest, RefusesWhatIsNotTheCallersFreshReport)
{
    const struct {
        const char* desc;
        const char* path;
        Query keys;
        int status;
        const char* shown;
    } cases[] = {
        {"no such job", "/Server/ReportView.aspx", query("20249999"), 404, "找不到这份报表"},
        // Someone else's report reads exactly as one that does not exist.
        {"another user's run", "/Server/ReportView.aspx", query("20240004"), 404, "找不到这份报表"},
        {"own user, another's job", "/Server/ReportView.aspx", query("20240004", {{"UserID", "102"}, {"CompanyID", "X1"}}),
         404, "there is no such report for this user"},
        {"another database", "/Server/ReportView.aspx", query("20240001", {{"DbName", "OTHER"}}), 404,
         "there is no such report for this user"},
        {"expired link", "/Server/ReportView.aspx", query("20240001", {{"SendKey", sendKey(-std::chrono::hours(1))}}),
         403, "报表链接已过期"},
        {"expired link in English", "/Server/ReportView.aspx",
         query("20240001", {{"Culture", "en"}, {"SendKey", sendKey(-std::chrono::minutes(11))}}), 403,
         "The link has expired"},
        {"a key from the future", "/Server/ReportView.aspx",
         query("20240001", {{"SendKey", sendKey(std::chrono::hours(2))}}), 403, "the link has expired"},
        {"no time", "/Server/ReportView.aspx", query("20240001", {{"SendKey", "20241331000000"}}), 403,
         "the link has expired"},
        {"no SendKey", "/Server/ReportView.aspx", query("20240001", {{"SendKey", "\x01"}}), 400, "SendKey is missing"},
        {"user as a path", "/Server/ReportView.aspx", query("20240001", {{"UserID", "../796"}}), 400, "must be codes"},
        {"company as a path", "/Server/ReportView.aspx", query("20240001", {{"CompanyID", "DEMO/../DEMO"}}), 400,
         "must be codes"},
        {"main table as a path", "/Server/ReportView.aspx",
         query("20240001", {{"MainTable", "BANKLIST../../etc/passwd0001"}}), 404, "MainTable"},
        {"job number of letters", "/Server/ReportView.aspx",
         query("2024000x", {{"MainTable", "BANKLIST2024000x2024000x0001"}}), 404, "MainTable"},
        {"markup as culture", "/Server/ReportView.aspx", query("20240001", {{"Culture", "<b>en</b>"}}), 400,
         "Culture must be"},
        {"a file of another kind", "/Server/ReportFile.aspx", query("20240001", {{"File", "../../CorvaneS.ini"}}), 400,
         "File must be pdf or csv"},
        {"another user's file", "/Server/ReportFile.aspx", query("20240004", {{"File", "pdf"}}), 404,
         "there is no such report for this user"},
        {"no such page", "/Server/Other.aspx", query("20240001"), 404, "there is no such page"},
    };
    for (const auto& c : cases) {
        const auto answer = get(address(c.path, c.keys));
        ASSERT_TRUE(answer) << c.desc;
        EXPECT_EQ(answer->status, c.status) << c.desc;
        EXPECT_TRUE(contains(answer->body, c.shown)) << c.desc << ": " << answer->body;
        // Markup passed as the culture must never be echoed back unescaped in any answer.
        EXPECT_FALSE(contains(answer->body, "<b>")) << c.desc;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << c.desc;
    }
    // No body is read and no overlong path matched: refused before routing.
    httplib::Client client("127.0.0.1", site->port());
    // (An empty body first: the site answers a body unread and closes, so the client may
    // meet a reset connection before it reads the answer.)
    const auto posted = client.Post("/Server/ReportView.aspx", std::string(), "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    EXPECT_EQ(posted->get_header_value("X-Content-Type-Options"), "nosniff");
    // 8 << 20 is 8,388,608 bytes. Either no result (a reset connection) or a 405 shows that the
    // body was not read.
    const auto large = client.Post("/Server/ReportView.aspx", std::string(8 << 20, 'x'), "text/plain");
    EXPECT_TRUE(!large || large->status == 405) << "eight megabytes are never read";
    // The header announces a chunked body that never comes, and the GET is refused with 400 or the
    // connection ends.
    httplib::Headers chunked{{"Transfer-Encoding", "chunked"}};
    const auto withBody = client.Get(address("/Server/ReportView.aspx", query("20240001")), chunked);
    EXPECT_TRUE(!withBody || withBody->status == 400) << "a GET that announces a body is refused";
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "/a";
    // Three hundred "/a" segments put 600 characters before the route, and the site answers 414.
    const auto longPath = get(address((deep + "/Server/ReportView.aspx").c_str(), query("20240001")));
    ASSERT_TRUE(longPath);
    EXPECT_EQ(longPath->status, 414);

    // A key given twice could be read two ways: it is refused.
    const auto twice = get(address("/Server/ReportView.aspx", query("20240001")) + "&UserID=102");
    // The site answers below the path of its address, and only there.
    for (const auto& [path, status] : {std::pair{"/webreport/Server/ReportView.aspx", 200},
                                       {"/web/report/Server/ReportView.aspx", 200},
                                       {"/web/../Server/ReportView.aspx", 404}}) {
        // The site answers below these prefixes. A "/.." segment is not resolved, so that path
        // reaches no page.
        const auto below = get(address(path, query("20240001")));
        ASSERT_TRUE(below) << path;
        EXPECT_EQ(below->status, status) << path;
    }
    // The "twice" request repeats UserID after the full query, and an ambiguous key must give 400.
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->status, 400);
}

// The page as a person sees it, at a desktop's width and a phone's: Chromium draws it into
// the screenshots folder.
TEST_F(ReportSiteTest, ASecondSiteOnItsPortIsRefused)
{
    const std::string listen = "127.0.0.1:" + std::to_string(site->port());
    // The temporary site asks for the port the suite's site already holds, and its constructor
    // must throw.
    EXPECT_THROW(appserver::site::ReportSite(*context, listen), std::runtime_error);
    // Any answer to "/" shows that the failed construction left the first site listening.
    EXPECT_TRUE(get("/")) << "the first site still answers";
}

TEST_F(ReportSiteTest, PageReadsWellOnADesktopAndAPhone)
{
    const fs::path chromium = "/usr/bin/chromium";
    if (!fs::exists(chromium))
        GTEST_SKIP() << "headless Chromium (Debian package chromium) is not installed";
    // SCREENSHOT_DIR comes from the build. The folder is created if it is missing.
    fs::create_directories(SCREENSHOT_DIR);
    const std::string page = url(address("/Server/ReportView.aspx", query("20240001")));
    const struct {
        const char* name;
        const char* size;
        std::string address;
    } shots[] = {
        {"web_report_desktop", "1280,1500", page},
        {"web_report_desktop_last_page", "1280,1750",
         url(address("/Server/ReportView.aspx", query("20240001", {{"Page", "2"}})))},
        {"web_report_phone", "390,1600", page},
        {"web_report_english_phone", "390,1200",
         url(address("/Server/ReportView.aspx", query("20240003", {{"Culture", "en"}, {"Page", "2"}})))},
        {"web_report_expired", "1280,400",
         url(address("/Server/ReportView.aspx", query("20240001", {{"SendKey", "20200101000000"}})))},
    };
    for (const auto& shot : shots) {
        const fs::path file = fs::path(SCREENSHOT_DIR) / (std::string(shot.name) + ".png");
        // Removing the old image first means the checks below see only what this run drew.
        fs::remove(file);
        // Each shot gets its own profile folder inside the installation, so runs share no browser
        // state.
        const fs::path profile = installation->serverFolder() / (std::string("chromium-") + shot.name);
        // Its complaints about the missing desktop bus go nowhere.
        const ProgramResult result = runProgram({"sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", chromium.string(), "--headless", "--no-sandbox", "--disable-gpu",
                                                 "--hide-scrollbars", "--user-data-dir=" + profile.string(),
                                                 "--window-size=" + std::string(shot.size),
                                                 "--screenshot=" + file.string(), shot.address});
        EXPECT_EQ(result.exitCode, 0) << shot.name;
        ASSERT_TRUE(fs::exists(file)) << shot.name;
        // A floor of 10000 bytes for each image.
        EXPECT_GT(fs::file_size(file), 10000u) << shot.name;
    }
}

} // namespace
} // namespace corvane::test
