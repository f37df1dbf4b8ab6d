// BANKLISTS.so as its callers use it: loaded by file name, GetSvrController, Run with a
// run array, GetLastMessage, over the seeded company DEMO on SQLite. The rows of every
// report are checked against a plain query of the same database; the PDF is read back
// with pdftotext and its first page drawn with pdftoppm (build/screenshots).
#include "servermodule/report_fixture.h"

#include "support/temp_dir.h"

#include "erpdb/connection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// Fixture shared by every test here: one report installation and one server module are made once
// for the suite, so database rows and report files left by one test remain for the next. Each test
// therefore picks its own reportKey, which the module uses as the name of its report folder, and
// any row a test adds is removed again.
class BanklistReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Created with new here and freed in TearDownTestSuite in reverse order.
        installation = new ReportInstallation();
        module = new ServerModule();
        // A user of the company without any rights on the program.
        installation->database().connection().execute(
            "INSERT INTO users (user_id, name) VALUES ('404', '无权限用户')", {});
    }
    static void TearDownTestSuite()
    {
        delete module;
        delete installation;
    }

    // Runs the module on the run array the setup builds; tests needing arrays no setup can make
    // call module->run directly.
    static RunResult run(const RunSetup& setup) { return module->run(setup.runArray()); }

    /// The columns of the report, straight from the database.
    static Rows plainQuery(const std::string& where, const erpdb::Params& params = {})
    {
        // Joins each institution to its kind's name and sorts by code, giving the seven columns in
        // the order the CSV must match; where is pasted in as SQL, so "1 = 0" asks for no rows.
        const erpdb::ResultSet result = installation->database().connection().query(
            "SELECT i.code, i.name, i.short_name, k.name, i.swift_code, i.address, i.phone"
            " FROM institutions i JOIN institution_kinds k ON k.kind = i.kind WHERE "
                + where + " ORDER BY i.code",
            params);
        Rows rows;
        // Every cell is read as text so rows compare directly with the CSV's strings.
        for (std::size_t r = 0; r < result.rows.size(); ++r) {
            std::vector<std::string> row;
            for (std::size_t c = 0; c < result.columns.size(); ++c)
                row.push_back(result.text(r, c));
            rows.push_back(row);
        }
        return rows;
    }

    /// The CSV's records after its heading row.
    static Rows csvRows(const RunSetup& setup)
    {
        Rows records = readCsv(installation->reportFile(setup, "csv"));
        // An empty file yields no records; without this check begin() + 1 would pass end().
        if (records.empty())
            return records;
        return Rows(records.begin() + 1, records.end());
    }

    static QJsonObject webData(const RunSetup& setup)
    {
        const std::string text = TempDir::read(installation->reportFile(setup, "json"));
        // Text that is not a JSON object gives an empty object, so later field checks fail instead
        // of throwing.
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }

    /// The first page as PNG in the screenshots folder; pdftoppm must succeed.
    static void screenshot(const RunSetup& setup, const std::string& name)
    {
        // The folder may not exist yet in a fresh build tree.
        fs::create_directories(SCREENSHOT_DIR);
        const std::string prefix = std::string(SCREENSHOT_DIR) + "/" + name;
        // -f 1 -l 1 draws only page one at 60 dpi, and -singlefile drops the page number from the
        // file name, so the image lands at prefix.png.
        const ProgramResult result = runProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile",
                                                 installation->reportFile(setup, "pdf").string(), prefix});
        ASSERT_EQ(result.exitCode, 0) << name;
        // A size floor of 1000 bytes catches an empty or near-empty image.
        EXPECT_GT(fs::file_size(prefix + ".png"), 1000u) << name;
    }

    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // Shared by all tests of the suite and valid only between SetUpTestSuite and
    // TearDownTestSuite.
    static inline ReportInstallation* installation = nullptr;
    static inline ServerModule* module = nullptr;
};

TEST_F(BanklistReportTest, OneKindInARangeWritesPdfCsvAndTheTickedHtml)
{
    RunSetup setup;
    setup.jobNumber = "202405010001";
    setup.reportKey = "202405010001";
    // The stored request belongs to this user and job number; the boxes it ticks are what add the
    // HTML file checked below.
    installation->storeRequest(setup, 3); // "生成报表" and "可供网页浏览"
    const RunResult result = run(setup);
    ASSERT_EQ(result.code, 0) << result.errorText;
    EXPECT_EQ(result.errorText, "");

    // The default conditions of RunSetup are expected to select exactly these four rows.
    const Rows expected = plainQuery("i.kind = '1' AND i.code BETWEEN '1001' AND '1004'");
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(csvRows(setup), expected);
    const Rows all = readCsv(installation->reportFile(setup, "csv"));
    EXPECT_EQ(all.at(0), (std::vector<std::string>{"编号", "名称", "简称", "种类", "SWIFT代码", "地址", "电话"}));

    const fs::path folder = installation->reportFile(setup, "pdf").parent_path();
    EXPECT_TRUE(contains(result.message, "已列出 4 家金融机构")) << result.message;
    EXPECT_TRUE(contains(result.message, folder.string())) << result.message;
    EXPECT_TRUE(contains(result.message, "BANKLIST.html")) << result.message;
    // umask can only be read by setting it, so it is set to 0 and put back at once; with mask 022
    // the folder must be 0755, with 077 it must be 0700.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(folder).permissions() & fs::perms::all), 0755 & ~mask);
    EXPECT_FALSE(fs::exists(installation->reportFile(setup, "json"))) << "only the web report writes its data";
    // A file whose name starts with a dot left in the folder would be a write that was never
    // finished.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file stayed: " << entry.path();

    const std::string html = TempDir::read(installation->reportFile(setup, "html"));
    EXPECT_TRUE(contains(html, "<td data-label=\"名称\">东澜联合银行</td>")) << html.substr(0, 400);
    EXPECT_TRUE(contains(html, "科维示范股份有限公司"));
    EXPECT_TRUE(contains(html, "本报表仅供内部使用"));

    // Page one must carry header, print date, a row's code, name and SWIFT code, page footer,
    // total, note and sign-in line.
    const std::string page = pdfPageText(installation->reportFile(setup, "pdf"), 1);
    for (const char* text : {"科维示范股份有限公司", "金融机构清单", "制表日期：2024/05/01", "1003", "东澜联合银行",
                             "DLUBXC13", "第 1 页，共 1 页", "合计 4 家金融机构", "本报表仅供内部使用", "审核："})
        EXPECT_TRUE(contains(page, text)) << text << " not in\n" << page;
    screenshot(setup, "banklist_report_936");
}

TEST_F(BanklistReportTest, RowsAreThoseOfThePlainQuery)
{
    // Each case pairs run conditions with the WHERE clause that must give the same rows; "1 = 0"
    // expects none, as for a user whose scope excludes the kind asked for or who has no rights at
    // all.
    const struct {
        const char* desc;
        std::string user;
        Variant kind;
        Variant numbers;
        std::string where;
        // True sends the conditions as wide texts, the way the job queue passes them.
        bool wide = false;
    } cases[] = {
        {"a list of three codes of every kind", "796", Variant::arrayOf({"A", "全部"}),
         RunSetup::list({"9004", "1003", "2002"}), "i.code IN ('1003', '2002', '9004')"},
        {"every kind, every number", "796", Variant::arrayOf({"A", "全部"}), RunSetup::range("", ""), "1 = 1"},
        {"a range open below", "796", Variant::arrayOf({"A", "全部"}), RunSetup::range("", "2002"), "i.code <= '2002'"},
        {"a list limited by the kind", "796", Variant::arrayOf({"2", "外国银行"}), RunSetup::list({"1001", "2001"}),
         "i.code = '2001'"},
        {"an empty list narrows nothing", "796", Variant::arrayOf({"9", "邮局"}), RunSetup::list({}), "i.kind = '9'"},
        {"conditions through the job queue (wide texts)", "796", Variant::arrayOf({"5", "信用合作社"}),
         RunSetup::range("5002", "5003"), "i.code IN ('5002', '5003')", true},
        {"a user whose scope is two codes", "205", Variant::arrayOf({"A", "全部"}), RunSetup::range("", ""),
         "i.code IN ('1001', '2001')"},
        {"a user whose scope is two kinds asks for a third", "310", Variant::arrayOf({"3", "信托投资"}),
         RunSetup::range("", ""), "1 = 0"},
        {"a user without rights on the program", "404", Variant::arrayOf({"A", "全部"}), RunSetup::range("", ""), "1 = 0"},
    };
    // Numbers the report keys ROWS1, ROWS2, … so no case overwrites another's files.
    int n = 0;
    for (const auto& c : cases) {
        RunSetup setup;
        setup.userId = c.user;
        setup.reportKey = "ROWS" + std::to_string(++n);
        setup.kind = c.kind;
        setup.numbers = c.numbers;
        setup.wideConditions = c.wide;
        const RunResult result = run(setup);
        ASSERT_EQ(result.code, 0) << c.desc << ": " << result.errorText;
        const Rows expected = plainQuery(c.where);
        EXPECT_EQ(csvRows(setup), expected) << c.desc;
        // The count in the message must equal the rows found, zero included.
        EXPECT_TRUE(contains(result.message, "已列出 " + std::to_string(expected.size()) + " 家金融机构"))
            << c.desc << ": " << result.message;
        // Only the user added in SetUpTestSuite without rights gets the missing-rights note; other
        // cases with no rows must not.
        EXPECT_EQ(contains(result.message, "没有程序 BANKLIST 的权限"), c.user == "404") << c.desc << ": " << result.message;
    }
}

TEST_F(BanklistReportTest, AMalformedRunEndsWithAClearMessage)
{
    // A well-formed array from default settings; each case below spoils one part of a copy of it.
    const Variant good = RunSetup().runArray();
    // Copies the array and replaces one element; good is left unchanged because copies are deep.
    auto with = [&](std::int32_t index, const Variant& value) {
        Variant array = good;
        array.at(index) = value;
        return array;
    };
    // Element 5 holds the condition array; one condition is replaced in a copy that is then put
    // back.
    auto withCondition = [&](std::int32_t index, const Variant& value) {
        Variant values = good.at(5);
        values.at(index) = value;
        return with(5, values);
    };
    Variant shortArray = good;
    // The low bound stays, so the array ends at bounds 0..10, the eleven elements the message must
    // name.
    shortArray.redimHigh(10);
    Variant fiveConditions = good.at(5);
    // Conditions ending at 5, which the error must name as bounds 1..5.
    fiveConditions.redimHigh(5);

    const struct {
        const char* desc;
        Variant runArray;
        const char* names;
    } cases[] = {
        {"no array", Variant("BANKLIST"), "the run array"},
        {"eleven elements", shortArray, "bounds 0..10"},
        {"an empty element", with(3, Variant()), "element 3"},
        {"no condition array", with(5, Variant("A")), "element 5"},
        {"five conditions", with(5, fiveConditions), "bounds 1..5"},
        {"an unknown kind code", withCondition(1, Variant::arrayOf({"Z", "?"})), "unknown kind code \"Z\""},
        {"the numbers without their mark", withCondition(2, Variant::arrayOf({"1001", "1004"})), "condition 2"},
        {"a note block of five", withCondition(4, Variant::arrayOf({"a", true, "b", "c", "d"})), "condition 4"},
        {"a text for the integer 1", with(6, Variant("1")), "element 6"},
        {"an unknown program type", with(7, Variant("X")), "element 7"},
        {"an unknown code page", with(11, Variant("1252")), "element 11"},
    };
    for (const auto& c : cases) {
        const RunResult result = module->run(c.runArray);
        // Every case must fail, give the general parameter error plus the part at fault, and
        // report the same text as its message.
        EXPECT_NE(result.code, 0) << c.desc;
        EXPECT_TRUE(contains(result.errorText, "报表的执行参数不正确")) << c.desc << ": " << result.errorText;
        EXPECT_TRUE(contains(result.errorText, c.names)) << c.desc << ": " << result.errorText;
        EXPECT_EQ(result.message, result.errorText) << c.desc;
    }

    // Well formed, but naming nothing that exists, or a folder outside the reports folder.
    const struct {
        const char* desc;
        RunSetup setup;
        const char* says;
    } unusable[] = {
        {"a database that does not exist", [] { RunSetup s; s.dbName = "NOPE"; return s; }(), "无法读取数据库 NOPE"},
        {"a company that does not exist", [] { RunSetup s; s.companyId = "NOPE"; return s; }(), "没有公司 NOPE"},
        {"a user that does not exist", [] { RunSetup s; s.userId = "nobody"; return s; }(), "没有用户 nobody"},
        {"a report key that climbs out", [] { RunSetup s; s.reportKey = ".."; return s; }(), "报表文件夹的名称不正确"},
        {"a report key with a separator", [] { RunSetup s; s.reportKey = "a/b"; return s; }(), "报表文件夹的名称不正确"},
    };
    // Each run must fail with a text naming the database, company, user or folder name that could
    // not be used.
    for (const auto& c : unusable) {
        const RunResult result = run(c.setup);
        EXPECT_NE(result.code, 0) << c.desc;
        EXPECT_TRUE(contains(result.errorText, c.says)) << c.desc << ": " << result.errorText;
    }
    // The key a/b must not have made a folder a under this user's reports folder.
    EXPECT_FALSE(fs::exists(installation->serverFolder() / "Reports/DEMO/796/a")) << "nothing outside its folder";
}

TEST_F(BanklistReportTest, TextsOfTheDatabaseAreQuotedEscapedAndWrapped)
{
    const std::string name =
        "<b>云城邮政储金汇业局第一分局附设跨国汇兑与外币清算服务中心\"国际业务部\"暨港澳台地区联络处与储蓄业务部</b>";
    const std::string address = "云城市中山路907号, 邮政大楼\n十二楼";
    // $1 and $2 bind name and address; the doubled quotes in the SQL literal store A&B '邮局'.
    installation->database().connection().execute(
        "INSERT INTO institutions (code, name, short_name, kind, swift_code, address, phone)"
        " VALUES ('9999', $1, 'A&B ''邮局''', '9', 'YCPOXC99', $2, '(021)5550-999')",
        {name, address});
    RunSetup setup;
    setup.jobNumber = "202405010003";
    setup.reportKey = "TEXTS";
    setup.kind = Variant::arrayOf({"9", "邮局"});
    // An empty high bound leaves the range open above, so only codes from 9999 up match.
    setup.numbers = RunSetup::range("9999", "");
    installation->storeRequest(setup, 3);
    const RunResult result = run(setup);
    // Deleted before any assertion can end the test, so later tests that count every institution
    // still find 36.
    installation->database().connection().execute("DELETE FROM institutions WHERE code = '9999'", {});
    ASSERT_EQ(result.code, 0) << result.errorText;

    const Rows rows = csvRows(setup);
    ASSERT_EQ(rows.size(), 1u);
    // The name holds double quotes, and the address a comma and a line break; the CSV must quote
    // them so they read back unchanged.
    EXPECT_EQ(rows[0][1], name) << "quotes survive the CSV";
    EXPECT_EQ(rows[0][2], "A&B '邮局'");
    EXPECT_EQ(rows[0][5], address) << "a comma and a line break survive the CSV";

    const std::string html = TempDir::read(installation->reportFile(setup, "html"));
    // In HTML, <, >, ", & and ' must all turn into entities.
    EXPECT_FALSE(contains(html, "<b>云城")) << "no text of the database becomes markup";
    EXPECT_TRUE(contains(html, "&lt;b&gt;云城邮政储金汇业局")) << html;
    EXPECT_TRUE(contains(html, "&quot;国际业务部&quot;")) << html;
    EXPECT_TRUE(contains(html, "A&amp;B &#39;邮局&#39;")) << html;

    const std::string page = pdfPageText(installation->reportFile(setup, "pdf"), 1);
    // The PDF shows the same text literally, and a name running past three lines ends in an
    // ellipsis.
    EXPECT_TRUE(contains(page, "<b>云城邮政储金汇业局")) << page;
    EXPECT_TRUE(contains(page, "…")) << "a name longer than three lines is cut\n" << page;
    screenshot(setup, "banklist_report_long_texts");
}

TEST_F(BanklistReportTest, WebReportWritesItsPagedData)
{
    RunSetup setup;
    // CR selects the web report, the only program type that writes the JSON data file.
    setup.programType = "CR";
    setup.reportKey = "WEB1";
    setup.kind = Variant::arrayOf({"A", "全部"});
    setup.numbers = RunSetup::range("", "");
    setup.noteEveryPage = true;
    const RunResult result = run(setup);
    ASSERT_EQ(result.code, 0) << result.errorText;
    EXPECT_TRUE(contains(result.message, "BANKLIST.json")) << result.message;

    const QJsonObject data = webData(setup);
    EXPECT_EQ(data["format"].toString(), "corvane-report-data");
    EXPECT_EQ(data["culture"].toString(), "zh-CHS");
    EXPECT_EQ(data["company"].toString(), "科维示范股份有限公司");
    EXPECT_EQ(data["title"].toString(), "金融机构清单");
    EXPECT_EQ(data["printDate"].toObject()["text"].toString(), "2024/05/01");
    const QJsonArray columns = data["columns"].toArray();
    ASSERT_EQ(columns.size(), 7);
    EXPECT_EQ(columns[0].toObject()["key"].toString(), "code");
    EXPECT_EQ(columns[1].toObject()["caption"].toString(), "名称");

    const Rows expected = plainQuery("1 = 1");
    EXPECT_EQ(data["rowCount"].toInt(), static_cast<int>(expected.size()));
    const int pageSize = data["pageSize"].toInt();
    ASSERT_GT(pageSize, 0);
    // Pages are rounded up: 36 rows at a page size of 20 give (36 + 19) / 20 = 2.
    EXPECT_EQ(data["pageCount"].toInt(), (static_cast<int>(expected.size()) + pageSize - 1) / pageSize);
    Rows rows;
    for (const QJsonValue row : data["rows"].toArray()) {
        std::vector<std::string> cells;
        for (const QJsonValue cell : row.toArray())
            cells.push_back(cell.toString().toStdString());
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, expected);
    const QJsonObject note = data["note"].toObject();
    EXPECT_TRUE(note["everyPage"].toBool());
    // Of the note's three lines the empty third is dropped.
    EXPECT_EQ(note["lines"].toArray().size(), 2) << "the empty third line is left out";
    // A template whose placeholders are filled when a page is shown.
    EXPECT_EQ(data["pageNumber"].toString(), "第 {page} 页，共 {pages} 页");
}

TEST_F(BanklistReportTest, CodePagesGiveTheirScriptAndLanguage)
{
    RunSetup traditional;
    traditional.codePage = "950";
    traditional.reportKey = "CP950";
    ASSERT_EQ(run(traditional).code, 0);
    const Rows rows = csvRows(traditional);
    ASSERT_EQ(rows.size(), 4u);
    // Row 2 is code 1003, given in traditional script under code page 950.
    EXPECT_EQ(rows[2][1], "東瀾聯合銀行");
    EXPECT_EQ(rows[2][3], "本國銀行");
    EXPECT_EQ(rows[2][4], "DLUBXC13");
    EXPECT_EQ(readCsv(installation->reportFile(traditional, "csv")).at(0).at(0), "編號");
    const std::string page = pdfPageText(installation->reportFile(traditional, "pdf"), 1);
    for (const char* text : {"金融機構清單", "科維示範股份有限公司", "東瀾聯合銀行", "第 1 頁，共 1 頁", "本報表僅供內部使用"})
        EXPECT_TRUE(contains(page, text)) << text << " not in\n" << page;
    screenshot(traditional, "banklist_report_950");

    // In 950 the form's converter hands every condition value back as text: the
    // every-page boxes as "True"/"False", the date style's number as its digits.
    RunSetup converted;
    converted.codePage = "950";
    converted.reportKey = "CP950T";
    Variant array = converted.runArray();
    Variant values = array.at(5);
    // Turns every Bool and Integer inside each condition array into its text, so true becomes
    // "True" and a style number its digits; the run must still succeed.
    for (std::int32_t i = values.lowBound(); i <= values.highBound(); ++i) {
        Variant& condition = values.at(i);
        if (!condition.isArray())
            continue;
        for (std::int32_t j = condition.lowBound(); j <= condition.highBound(); ++j)
            if (condition.at(j).kind() == Variant::Kind::Bool || condition.at(j).kind() == Variant::Kind::Integer)
                condition.at(j) = Variant(condition.at(j).toText());
    }
    // values is a copy, so it must be written back into the run array.
    array.at(5) = values;
    const RunResult convertedRun = module->run(array);
    EXPECT_EQ(convertedRun.code, 0) << convertedRun.errorText;

    RunSetup english;
    // Code page 437 switches the messages, headings and page texts to English.
    english.codePage = "437";
    english.reportKey = "CP437";
    const RunResult result = run(english);
    ASSERT_EQ(result.code, 0);
    EXPECT_TRUE(contains(result.message, "Listed 4 financial institutions")) << result.message;
    EXPECT_EQ(readCsv(installation->reportFile(english, "csv")).at(0).at(0), "Code");
    EXPECT_EQ(csvRows(english).at(0).at(3), "Domestic bank");
    const std::string englishPage = pdfPageText(installation->reportFile(english, "pdf"), 1);
    for (const char* text : {"Corvane Demo Co., Ltd.", "Financial Institution List", "Page 1 of 1", "Print date: 2024/05/01"})
        EXPECT_TRUE(contains(englishPage, text)) << text << " not in\n" << englishPage;
}

TEST_F(BanklistReportTest, PrintDateFollowsTheDateStyle)
{
    // Style 1 is year/month/day, 2 month/day/year, 3 day/month/year; 4 uses the Republic year, the
    // year less 1911, so 2005 gives 94, and 5 pads it to three digits, 094; 0 falls back to style
    // 1.
    const struct {
        int style;
        const char* printDate;
        const char* shown;
    } cases[] = {
        {1, "20050307", "2005/03/07"}, {2, "20050307", "03/07/2005"}, {3, "20050307", "07/03/2005"},
        {4, "20050307", "94/03/07"},   {5, "20050307", "094/03/07"},  {5, "20240501", "113/05/01"},
        {0, "20050307", "2005/03/07"}, // a style the form could not name
    };
    int n = 0;
    for (const auto& c : cases) {
        RunSetup setup;
        // The web report, so the shown date can be read from its JSON data.
        setup.programType = "CR";
        setup.reportKey = "DATE" + std::to_string(++n);
        setup.dateStyle = c.style;
        setup.printDate = c.printDate;
        ASSERT_EQ(run(setup).code, 0) << c.style;
        EXPECT_EQ(webData(setup)["printDate"].toObject()["text"].toString().toStdString(), c.shown) << c.style;
    }
    // The Republic year on the page itself.
    RunSetup setup;
    setup.reportKey = "DATE-PDF";
    // Style 4 must also reach the printed date on the PDF page.
    setup.dateStyle = 4;
    setup.printDate = "20050307";
    ASSERT_EQ(run(setup).code, 0);
    EXPECT_TRUE(contains(pdfPageText(installation->reportFile(setup, "pdf"), 1), "制表日期：94/03/07"));
}

TEST_F(BanklistReportTest, NoteAndSignInStandOnEveryPageOrOnceAtTheEnd)
{
    for (const bool everyPage : {true, false}) {
        RunSetup setup;
        setup.reportKey = everyPage ? "EVERY" : "ONCE";
        setup.kind = Variant::arrayOf({"A", "全部"});
        setup.numbers = RunSetup::range("", "");
        setup.noteEveryPage = everyPage;
        setup.signInEveryPage = everyPage;
        ASSERT_EQ(run(setup).code, 0);
        const fs::path pdf = installation->reportFile(setup, "pdf");
        const std::string first = pdfPageText(pdf, 1);
        const std::string second = pdfPageText(pdf, 2);
        // All 36 institutions need two pages; without a page two the checks below mean nothing.
        ASSERT_TRUE(contains(second, "第 2 页，共 2 页")) << "36 institutions fill two pages\n" << second;
        EXPECT_TRUE(contains(first, "编号")) << "headings on page 1";
        EXPECT_TRUE(contains(second, "编号")) << "headings on page 2";
        // Note and sign-in line appear on page one only when asked for every page, and on the last
        // page always.
        EXPECT_EQ(contains(first, "本报表仅供内部使用"), everyPage) << first;
        EXPECT_EQ(contains(first, "核准："), everyPage) << first;
        EXPECT_TRUE(contains(second, "本报表仅供内部使用")) << second;
        EXPECT_TRUE(contains(second, "核准：")) << second;
        EXPECT_TRUE(contains(second, "合计 36 家金融机构")) << second;
        // The total stands only on the last page.
        EXPECT_FALSE(contains(first, "合计")) << first;
        if (everyPage)
            screenshot(setup, "banklist_report_every_page");
    }
}

TEST_F(BanklistReportTest, DirectPrintWithoutAPrinterIsAMessage)
{
    // No print server to ask: the machine has no default printer.
    const ScopedEnv cups("CUPS_SERVER", "/nonexistent/cups.sock");
    RunSetup setup;
    setup.jobNumber = "202405010002";
    setup.reportKey = "PRINT";
    // This request ticks direct print but not the web box, hence the printer message and no HTML
    // file.
    installation->storeRequest(setup, 5); // "生成报表" and "直接打印"
    const RunResult result = run(setup);
    ASSERT_EQ(result.code, 0) << result.errorText;
    EXPECT_TRUE(contains(result.message, "没有设定默认打印机")) << result.message;
    EXPECT_FALSE(fs::exists(installation->reportFile(setup, "html")));

    // A request of another user under the job number does not lend its boxes.
    RunSetup other = setup;
    other.userId = "205";
    other.reportKey = "PRINT-OTHER";
    const RunResult otherResult = run(other);
    ASSERT_EQ(otherResult.code, 0) << otherResult.errorText;
    EXPECT_FALSE(contains(otherResult.message, "打印机")) << otherResult.message;
}

TEST_F(BanklistReportTest, QtApplicationIsLentOrMadeForTheRunOnly)
{
    RunSetup setup;
    setup.reportKey = "QT";
    // No Qt application may exist before the first run.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(run(setup).code, 0);
    // The module made its own application for the run and removed it afterwards.
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the run's own application went with the run";

    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    {
        // While a host application exists the run must use it and leave it in place.
        QGuiApplication host(argc, argv);
        ASSERT_EQ(run(setup).code, 0);
        EXPECT_EQ(QCoreApplication::instance(), &host) << "the host's application stays";
    }
    // And once more without one, after a host's application has come and gone.
    ASSERT_EQ(run(setup).code, 0);
    EXPECT_TRUE(fs::exists(installation->reportFile(setup, "pdf")));
}

} // namespace
} // namespace corvane::test
