// The job monitor window over the real in-process application server on the seeded
// DEMO database: requests stored through Request, runs recorded through the runner's own
// records, the window driven by mouse clicks and keys.
#include "shell_installation.h"

#include "shell/app/condition_lines.h"
#include "shell/app/main_window.h"
#include "shell/app/server_session.h"
#include "shell/app/server_job_source.h"
#include "shell/app/shell_session.h"
#include "shell/ui/job_monitor_window.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/job_runs.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "toolkit/dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <corvane/class_registry.h>
#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

/// A job's condition array as the plug-in submits it for company DEMO: the environment,
/// three captions (a range, a list, a date) and one caption left empty, and for a periodic
/// job its schedule.
Variant jobConditions(const std::string& user, int mode, bool periodic = false)
{
    // Bounds 1..14. Index 5 holds the user as wide text, 6 holds the database as narrow text, 9 is
    // "r" for a periodic job and "R" otherwise, and 11 takes a different time value for mode 2.
    Variant env = Variant::array({{1, 14}});
    env.at(1) = Variant(u"BANKLIST");
    env.at(2) = Variant(14);
    env.at(3) = Variant(6);
    env.at(4) = Variant(u"DEMO");
    // Widens the user id byte by byte, which keeps ASCII ids such as 796 and 102 intact.
    env.at(5) = Variant(std::u16string(user.begin(), user.end()));
    env.at(6) = Variant("DEMO");
    env.at(7) = Variant::dateTime(45427.5);
    env.at(8) = Variant(u"BANKLISTS.Class1");
    env.at(9) = Variant(periodic ? u"r" : u"R");
    env.at(10) = Variant(mode);
    env.at(11) = Variant::dateTime(mode == 2 ? 45428.375 : 45427.5);
    env.at(12) = Variant(u"");
    env.at(13) = Variant(u"0");
    env.at(14) = Variant(u"1");
    auto pair = [](const char16_t* caption, const char16_t* control) {
        return Variant::arrayOf({Variant(caption), Variant(control)});
    };
    // Four captions at 1..4 match the four values; edNote's value is empty, and the detail view
    // leaves that line out.
    Variant captions = Variant::arrayOf({pair(u"金融机构类别", u"cbo01"), pair(u"机构代号", u"spCode"),
                                         pair(u"备注", u"edNote"), pair(u"制表日期", u"edPrintDate")},
                                        1);
    // A 0x05 list of two code/name rows, which the monitor shows as "1001, 2001".
    Variant list = Variant::arrayOf({Variant(u"\x05"), Variant::arrayOf({Variant(u"1001"), Variant(u"中央银行")}),
                                     Variant::arrayOf({Variant(u"2001"), Variant(u"商业银行")})});
    // A 0x04 range, then the list, an empty value and a date text, all at 1..4.
    Variant values = Variant::arrayOf({Variant::arrayOf({Variant(u"\x04"), Variant(u"B001"), Variant(u"B999")}), list,
                                       Variant(u""), Variant(u"20240515")},
                                      1);
    Variant conditions = Variant::arrayOf({env, captions, values});
    if (periodic) {
        // Raises the upper bound to 4 so that index 3 holds the schedule and index 4 one more
        // array.
        conditions.redimHigh(4);
        conditions.at(3) = Variant::arrayOf({Variant("Y"), Variant("08:30"), Variant::arrayOf({Variant(0), Variant(1)}),
                                             Variant::arrayOf({Variant("20240515"), Variant(0)})});
        conditions.at(4) = Variant::arrayOf({Variant(0)});
    }
    return conditions;
}

std::string localTime(std::int64_t secondsFromNow)
{
    // Local wall-clock time, the given number of seconds from now, as "yyyy-MM-dd hh:mm:ss".
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

/// The DEMO installation with user 796's requests: one run that ended with a PDF and an
/// HTML report, one waiting for its time, one periodic; and one of user 102.
class JobMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every request goes through this server object's Request member, both here and later in
        // the tests.
        m_server = createObject("ReportCounterS.dmReportCounter");
        m_done = submit("796", 0);
        // runOnce comes between the first and second submit so that the run it claims belongs to
        // m_done. The message has two lines and the table shows only the first; the two file paths
        // are only text.
        runOnce(true, "共 36 家机构\n第二行", m_files.path() / "banklist.html", m_files.path() / "banklist.pdf");
        m_waiting = submit("796", 2);
        m_periodic = submit("796", 0, true);
        m_othersJob = submit("102", 0);
    }

    std::string submit(const std::string& user, int mode, bool periodic = false)
    {
        // Request answers the new request number, which is kept as text.
        return invokeMember(m_server, "Request", {jobConditions(user, mode, periodic)}).toText();
    }

    /// Claims the run due first and records how it ended, as a runner does.
    void runOnce(bool succeeded, const std::string& message, const std::filesystem::path& html,
                 const std::filesystem::path& pdf)
    {
        // Opens a connection of its own to the installation's SQLite data instead of going through
        // the server object.
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_installation.dataFolder()), "DEMO");
        erpdb::Connection& c = database->connection();
        const std::int64_t epoch = std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
        // Claim, recorded values and finish happen in one transaction that is committed at the
        // end.
        erpdb::Transaction claim(c);
        const auto claimed = erpdb::claimRun(c, localTime(60), epoch, "monitor-test", epoch + 600, 3);
        ASSERT_TRUE(claimed.has_value());
        // The values used are recorded on the claimed run; RerunQueuesTheRunWithItsValues expects
        // a rerun to copy them.
        erpdb::recordValuesUsed(c, claimed->run, variantToJson(Variant::arrayOf({Variant("B001"), Variant("B999")})));
        erpdb::RunEnd end;
        end.succeeded = succeeded;
        end.message = message;
        // The files are separated by a newline, HTML first; OpenReportStartsTheViewerOnThePdf
        // checks that the PDF is still the one opened.
        end.files = html.string() + "\n" + pdf.string();
        // The run ends 61 seconds from now, one second after the limit given to claimRun.
        end.endedAt = localTime(61);
        ASSERT_TRUE(erpdb::finishRun(c, claimed->run, "monitor-test", end));
        claim.commit();
    }

    std::vector<erpdb::JobRun> runsOf(const std::string& number)
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_installation.dataFolder()), "DEMO");
        return erpdb::requestRuns(database->connection(), number);
    }

    std::unique_ptr<JobMonitorWindow> openWindow(const std::string& user = "796", bool english = false)
    {
        // english loads the texts for code page 437 from the language folder; otherwise the
        // default texts are used, whose titles the tests expect in Chinese.
        auto window = std::make_unique<JobMonitorWindow>(
            std::make_unique<ServerJobSource>(m_server, user),
            english ? ShellTexts::forCodePage("437", {CORVANE_LANGUAGE_DIR}) : ShellTexts());
        window->show();
        // Waits until the window is exposed, so mouse clicks reach real widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static QStringList visibleColumn(const QTreeWidget* table, int column)
    {
        QStringList texts;
        // Filters hide rows instead of removing them, so only rows that are not hidden count.
        for (int i = 0; i < table->topLevelItemCount(); ++i)
            if (!table->topLevelItem(i)->isHidden())
                texts << table->topLevelItem(i)->text(column);
        return texts;
    }

    static void clickRow(QTreeWidget* table, const QString& first)
    {
        // Needs exactly one row whose first column matches. It scrolls that row into view so its
        // rectangle lies in the viewport, then clicks the centre.
        const auto found = table->findItems(first, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << first.toStdString();
        table->scrollToItem(found.front());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(found.front()).center());
    }

    static void clickHeader(QTreeWidget* table, int column)
    {
        QHeaderView* header = table->header();
        // The middle of the column's header section, in header viewport coordinates.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared first, so the installation exists before SetUp submits through the server object.
    ShellInstallation m_installation;
    test::TempDir m_files;
    Variant m_server;
    std::string m_done, m_waiting, m_periodic, m_othersJob;
};

TEST_F(JobMonitorTest, ListsTheUsersOwnRequestsFiltersAndSorts)
{
    auto window = openWindow();
    QTreeWidget* table = window->requestTable();
    using W = JobMonitorWindow;
    // The three rows of 796 come newest first; 102's request is never listed.
    EXPECT_EQ(visibleColumn(table, W::NumberColumn),
              (QStringList{QString::fromStdString(m_periodic), QString::fromStdString(m_waiting),
                           QString::fromStdString(m_done)}))
        << "newest first, and never user 102's request";
    EXPECT_EQ(visibleColumn(table, W::ModeColumn), (QStringList{"周期", "定时", "队列"}));
    EXPECT_EQ(visibleColumn(table, W::StateColumn), (QStringList{"排队中", "排队中", "已完成"}));
    EXPECT_EQ(visibleColumn(table, W::OutcomeColumn).last(), "共 36 家机构") << "the first line of the message";
    EXPECT_FALSE(visibleColumn(table, W::NextRunColumn).front().isEmpty()) << "a periodic job waits for its next run";

    // The filter applies as each key is typed. selectAll followed by typing replaces the text, and
    // Backspace on a full selection clears it.
    QTest::keyClicks(window->filterEdit(), "done");
    EXPECT_EQ(visibleColumn(table, W::NumberColumn), QStringList{QString::fromStdString(m_done)});
    window->filterEdit()->selectAll();
    QTest::keyClicks(window->filterEdit(), QString::fromStdString(m_waiting));
    EXPECT_EQ(visibleColumn(table, W::NumberColumn), QStringList{QString::fromStdString(m_waiting)});
    window->filterEdit()->selectAll();
    QTest::keyClick(window->filterEdit(), Qt::Key_Backspace);
    EXPECT_EQ(visibleColumn(table, W::NumberColumn).size(), 3);

    // The state box, by keys: the first state after "all" is "queued".
    window->stateFilter()->setFocus();
    QTest::keyClick(window->stateFilter(), Qt::Key_Down);
    EXPECT_EQ(visibleColumn(table, W::NumberColumn),
              (QStringList{QString::fromStdString(m_periodic), QString::fromStdString(m_waiting)}));
    QTest::keyClick(window->stateFilter(), Qt::Key_Home);
    EXPECT_EQ(visibleColumn(table, W::NumberColumn).size(), 3);

    // One click on the number header reverses the order, so the oldest request comes first.
    clickHeader(table, W::NumberColumn);
    EXPECT_EQ(visibleColumn(table, W::NumberColumn).front(), QString::fromStdString(m_done)) << "oldest first now";
    clickHeader(table, W::ModeColumn);
    EXPECT_EQ(visibleColumn(table, W::ModeColumn), (QStringList{"周期", "定时", "队列"}));
    // After a refresh, the sort column chosen by the click is still in effect.
    window->refresh();
    EXPECT_EQ(table->header()->sortIndicatorSection(), W::ModeColumn) << "a refresh keeps the user's sort";
}

TEST_F(JobMonitorTest, DetailShowsConditionsRunsAndTheComingRuns)
{
    auto window = openWindow();
    clickRow(window->requestTable(), QString::fromStdString(m_done));
    EXPECT_EQ(window->conditionsView()->toPlainText().toStdString(),
              "金融机构类别 = B001 ~ B999\n机构代号 = 1001, 2001\n制表日期 = 20240515")
        << "a caption without a value is left out";
    // The upcoming-runs text stays hidden for a request that is not periodic.
    EXPECT_TRUE(window->upcomingText()->isHidden());
    QTreeWidget* runs = window->runTable();
    ASSERT_EQ(runs->topLevelItemCount(), 1);
    // In the run table, column 2 is the state and column 6 the first line of the message.
    EXPECT_EQ(runs->topLevelItem(0)->text(2), "已完成");
    EXPECT_EQ(runs->topLevelItem(0)->text(3), "1");
    EXPECT_EQ(runs->topLevelItem(0)->text(6), "共 36 家机构");
    EXPECT_TRUE(window->openReportButton()->isEnabled());
    EXPECT_TRUE(window->rerunButton()->isEnabled());
    EXPECT_FALSE(window->cancelButton()->isEnabled()) << "a done request cannot be cancelled";

    clickRow(window->requestTable(), QString::fromStdString(m_periodic));
    EXPECT_EQ(runs->topLevelItemCount(), 0);
    EXPECT_FALSE(window->upcomingText()->isHidden());
    // A heading and five times are six lines, so five newlines when there is no trailing one.
    EXPECT_EQ(window->upcomingText()->text().count('\n'), 5) << "a heading and five times: "
                                                             << window->upcomingText()->text().toStdString();
    // The periodic request has no runs yet, so it can be cancelled but has no report to open.
    EXPECT_TRUE(window->cancelButton()->isEnabled());
    EXPECT_FALSE(window->openReportButton()->isEnabled());
}

TEST_F(JobMonitorTest, RerunQueuesTheRunWithItsValues)
{
    auto window = openWindow();
    clickRow(window->requestTable(), QString::fromStdString(m_done));
    QTest::mouseClick(window->rerunButton(), Qt::LeftButton);
    const auto runs = runsOf(m_done);
    ASSERT_EQ(runs.size(), 2u) << window->statusText()->text().toStdString();
    // rerunOf points at run 1, and the values are copied from it.
    EXPECT_EQ(runs[1].rerunOf, 1);
    EXPECT_EQ(runs[1].state, "queued");
    EXPECT_EQ(runs[1].valuesUsed, runs[0].valuesUsed);
    ASSERT_EQ(window->runTable()->topLevelItemCount(), 2) << "the window shows the new run";
    EXPECT_EQ(window->runTable()->topLevelItem(1)->text(2), "排队中");
    // The request stays selected after the rerun.
    EXPECT_EQ(window->selectedNumber().toStdString(), m_done);

    // The queued rerun never started: no values yet, so it cannot be run again.
    clickRow(window->runTable(), "2");
    EXPECT_FALSE(window->rerunButton()->isEnabled());

    // One rerun waits at a time: a second press says why and queues nothing.
    clickRow(window->runTable(), "1");
    QTest::mouseClick(window->rerunButton(), Qt::LeftButton);
    EXPECT_EQ(runsOf(m_done).size(), 2u);
    EXPECT_NE(window->statusText()->text().indexOf("waits to be run already"), -1)
        << window->statusText()->text().toStdString();
}

TEST_F(JobMonitorTest, CancelAsksFirstAndShowsTheNewState)
{
    auto window = openWindow();
    // The scripted service answers the confirmation box in place of a user; the previous service
    // is put back after the second click.
    auto dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    const auto previous = toolkit::DialogService::setCurrent(dialogs);
    clickRow(window->requestTable(), QString::fromStdString(m_waiting));
    ASSERT_TRUE(window->cancelButton()->isEnabled());

    // Answering No leaves the request queued and records exactly one confirmation box that names
    // the request.
    dialogs->answer(toolkit::modalResultOf(toolkit::MsgDlgBtn::No));
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].kind, toolkit::MsgDlgType::Confirmation);
    EXPECT_NE(dialogs->boxes()[0].text.find(m_waiting), std::string::npos);
    EXPECT_EQ(window->requestTable()->currentItem()->text(JobMonitorWindow::StateColumn), "排队中");

    dialogs->answer(toolkit::modalResultOf(toolkit::MsgDlgBtn::Yes));
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    toolkit::DialogService::setCurrent(previous);
    EXPECT_EQ(window->requestTable()->currentItem()->text(JobMonitorWindow::StateColumn), "已取消");
    EXPECT_FALSE(window->cancelButton()->isEnabled());

    // What the server refuses shows in its own words.
    ServerJobSource source(m_server, "796");
    try {
        source.cancel(m_done);
        ADD_FAILURE() << "a done request was cancelled";
    } catch (const JobSourceError& error) {
        // The server's refusal text reaches the caller inside JobSourceError.
        EXPECT_NE(std::string(error.what()).find("can no longer be cancelled"), std::string::npos) << error.what();
    }
    EXPECT_THROW(source.detail(m_othersJob), JobSourceError) << "another user's request reads as missing";
}

TEST_F(JobMonitorTest, RefreshKeepsTheSelectionAndShowsNewRequests)
{
    auto window = openWindow();
    // The timer runs while the window is shown and stops once it is hidden.
    EXPECT_TRUE(window->refreshTimer()->isActive()) << "it refreshes on its own while shown";
    clickRow(window->requestTable(), QString::fromStdString(m_waiting));
    // Mode 1 shows as 实时, and the new request is at the top because the newest comes first.
    const std::string added = submit("796", 1);
    QTest::mouseClick(window->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(window->selectedNumber().toStdString(), m_waiting);
    EXPECT_EQ(window->requestTable()->topLevelItem(0)->text(0).toStdString(), added);
    EXPECT_EQ(window->requestTable()->topLevelItem(0)->text(JobMonitorWindow::ModeColumn), "实时");
    window->hide();
    EXPECT_FALSE(window->refreshTimer()->isActive());
}

TEST_F(JobMonitorTest, OpenReportStartsTheViewerOnThePdf)
{
    const auto seen = m_files.path() / "opened.txt";
    // The script writes its first argument to a .part file and then renames it, so opened.txt
    // appears only when complete.
    const auto viewer = m_files.write("viewer.sh", "#!/bin/sh\nprintf '%s' \"$1\" > " + seen.string() + ".part && mv "
                                                       + seen.string() + ".part " + seen.string() + "\n");
    // owner_all includes the execute bit, so the script can be started.
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    test::ScopedEnv chosen("CORVANE_REPORT_VIEWER", viewer.string());
    auto window = openWindow();
    clickRow(window->requestTable(), QString::fromStdString(m_done));
    QTest::mouseClick(window->openReportButton(), Qt::LeftButton);
    // The viewer runs on its own; wait for what it wrote.
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test::TempDir::read(seen), (m_files.path() / "banklist.pdf").string())
        << "the PDF comes before the HTML listed first";
}

TEST_F(JobMonitorTest, ScreenshotInEnglishAndChinese)
{
    // Chinese first, then English; each pass opens its own window and saves a PNG under
    // SCREENSHOT_DIR, with one more for the periodic request in Chinese.
    for (const bool english : {false, true}) {
        auto window = openWindow("796", english);
        clickRow(window->requestTable(), QString::fromStdString(m_done));
        EXPECT_EQ(window->windowTitle(), english ? "Job monitor" : "作业监控");
        const std::string file =
            std::string(SCREENSHOT_DIR) + (english ? "/job_monitor_english.png" : "/job_monitor.png");
        std::filesystem::create_directories(SCREENSHOT_DIR);
        EXPECT_TRUE(window->grab().save(QString::fromStdString(file), "PNG")) << file;
        if (!english) {
            clickRow(window->requestTable(), QString::fromStdString(m_periodic));
            EXPECT_TRUE(window->grab().save(QString(SCREENSHOT_DIR) + "/job_monitor_periodic.png", "PNG"));
        }
    }
}

TEST_F(JobMonitorTest, TheMainWindowOpensItForTheLoginUser)
{
    ShellSession session(m_installation.environment(), {"796", "DEMO", "DEMO"});
    MainWindow main(session);
    main.show();
    // The first click opens the monitor for the logged-in user 796, which lists that user's three
    // requests.
    QTest::mouseClick(main.jobMonitorButton(), Qt::LeftButton);
    JobMonitorWindow* window = main.jobMonitor();
    ASSERT_NE(window, nullptr) << main.statusText()->text().toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->requestTable()->topLevelItemCount(), 3);
    QTest::mouseClick(main.jobMonitorButton(), Qt::LeftButton);
    EXPECT_EQ(main.jobMonitor(), window) << "one monitor, brought to the front";
}

// Over gRPC the session the shell opened at login names the caller: the user's own
// requests and nobody else's.
TEST_F(JobMonitorTest, ARemoteServerAnswersForTheSessionsUserAlone)
{
    // A separate server process on this installation's settings, with the session file at a known
    // path.
    const test::ServerProcess server(CORVANE_APPSERVER_EXE, m_installation.root() / "Server" / "CorvaneS.ini",
                                     m_installation.root() / "server.err");
    const test::ScopedEnv sessionFile("CORVANE_SESSION_FILE", (m_installation.root() / "session").string());
    m_installation.setServer("localhost", server.port());
    const ShellEnvironment environment = m_installation.environment();
    ServerSession session(environment);
    // The session is opened for user 796 with password 796 before any job source asks.
    ASSERT_TRUE(session.open("796", "796").ok());

    // Three requests belong to 796, and a detail has environment, captions and values; 102's
    // request counts as missing.
    const auto own = ServerJobSource::open(environment, "796");
    EXPECT_EQ(own->requests().size(), 3u);
    EXPECT_EQ(own->detail(m_done).conditions.size(), 3u);
    EXPECT_THROW(own->detail(m_othersJob), JobSourceError);
    EXPECT_THROW(ServerJobSource::open(environment, "102")->requests(), JobSourceError)
        << "the session is 796's: it cannot ask for 102's requests";

    ShellEnvironment unreachable = environment;
    // Port 1 is not the server's port, so opening a job source there throws.
    unreachable.appServerPort = 1;
    EXPECT_THROW(ServerJobSource::open(unreachable, "796"), JobSourceError);
}

TEST(ConditionLines, ValuesAsTheMonitorShowsThem)
{
    const Variant row1001 = Variant::arrayOf({Variant(u"1001"), Variant(u"中央银行")});
    const struct {
        const char* desc;
        Variant value;
        std::string expected;
    } cases[] = {
        {"a wide text", Variant(u"台北"), "台北"},
        {"a number", Variant(14), "14"},
        {"a range", Variant::arrayOf({Variant("\x04"), Variant("A"), Variant("Z")}), "A ~ Z"},
        {"a range open at its end", Variant::arrayOf({Variant(u"\x04"), Variant(u"A"), Variant(u"")}), "A ~ "},
        {"an empty range", Variant::arrayOf({Variant(u"\x04"), Variant(u""), Variant(u"")}), ""},
        {"a range cut short", Variant::arrayOf({Variant(u"\x04")}), ""},
        {"a list of rows", Variant::arrayOf({Variant(u"\x05"), row1001, Variant::arrayOf({Variant(u"2001")})}), "1001, 2001"},
        {"a list of plain codes, 1-based", Variant::arrayOf({Variant(u"\x05"), Variant("7"), Variant("8")}, 1), "7, 8"},
        {"an empty list", Variant::arrayOf({Variant(u"\x05")}), ""},
        {"another array", Variant::arrayOf({Variant("x"), Variant("y")}), "x, y"},
        {"an empty array", Variant::arrayOf(std::vector<Variant>{}), ""},
        {"Null", Variant::null(), ""},
    };
    // Ranges join begin and end with " ~ ", lists and other arrays join with ", ", and an empty
    // range, a range cut short, an empty list and Null give "".
    for (const auto& c : cases)
        EXPECT_EQ(conditionValueText(c.value), c.expected) << c.desc;

    // Captions and values of other lengths: only the indexes both have.
    const Variant captions = Variant::arrayOf({Variant::arrayOf({Variant(u"甲"), Variant(u"a")}), Variant(u"乙")}, 1);
    const Variant values = Variant::arrayOf({Variant(u"1"), Variant(u"2"), Variant(u"3")}, 1);
    // Only the indexes that both arrays have give lines: two here, although there are three
    // values.
    const auto lines = conditionLines(captions, values);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].caption + "=" + lines[1].value, "乙=2");
    // A caption value that is not an array gives no lines.
    EXPECT_TRUE(conditionLines(Variant(u"x"), values).empty());
}

TEST(ShellSessionJobs, RunJobsAsksForTheRunnerAndGoesOnWithoutIt)
{
    ShellInstallation installation;
    // Appends RunJobs = 1 to the client settings, so the environment asks for job running.
    std::ofstream(installation.root() / "Client" / "CorvaneC.ini", std::ios::app) << "RunJobs = 1\n";
    const ShellEnvironment environment = installation.environment();
    EXPECT_TRUE(environment.runJobs);
    {
        ShellSession session(environment, {"796", "DEMO", "DEMO"});
        EXPECT_TRUE(session.runsJobs()) << session.jobRunnerNote();
    }
    // A registry that names no job runner class: the session logs and works on.
    std::string registry = test::TempDir::read(installation.registryFile());
    const auto line = registry.find("ReportCounterS.JobRunner");
    ASSERT_NE(line, std::string::npos);
    // Removes the whole line that names the job runner class, newline included, and writes the
    // registry back.
    registry.erase(line, registry.find('\n', line) - line + 1);
    std::ofstream(installation.registryFile()) << registry;
    ShellSession session(installation.environment(), {"796", "DEMO", "DEMO"});
    EXPECT_FALSE(session.runsJobs());
    EXPECT_NE(session.jobRunnerNote().find("ReportCounterS.JobRunner"), std::string::npos) << session.jobRunnerNote();
    EXPECT_FALSE(session.programs().empty());
}

} // namespace
} // namespace corvane::shell
