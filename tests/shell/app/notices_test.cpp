// The shell's notices: the main window counts the login user's unread notices, and the
// notices window lists them and marks them read, over the real in-process server.
#include "shell_installation.h"

#include "shell/app/main_window.h"
#include "shell/app/shell_session.h"
#include "shell/ui/notices_window.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/notices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

// Before each test, stores three notices: two for user 796 and one for user 102, so the test can
// check that each user sees only their own.
class NoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_installation.dataFolder()), "DEMO");
        // All three inserts go into one transaction, which commit() at the end makes visible to
        // the session the test opens.
        erpdb::Transaction transaction(database->connection());
        const auto store = [&](const char* user, const char* request, const char* created, const char* title) {
            erpdb::Notice notice;
            notice.userId = user;
            notice.requestNo = request;
            notice.runNo = 1;
            notice.createdAt = created;
            notice.title = title;
            // The body repeats the title and adds a report-file line, which the test later finds
            // in the body view.
            notice.body = std::string(title) + "\n报表文件在 /srv/reports/DEMO/796/" + request + "0001";
            erpdb::insertNotice(database->connection(), notice);
        };
        store("796", "00000001", "2024-05-15 09:00:05", "金融机构清单 作业 00000001 已完成");
        store("796", "00000002", "2024-05-16 09:00:07", "金融机构清单 作业 00000002 失败");
        store("102", "00000003", "2024-05-16 10:00:00", "someone else's notice");
        transaction.commit();
    }

    // The installation lives as long as the fixture, so its data folder stays available to the
    // test body.
    ShellInstallation m_installation;
};

TEST_F(NoticesTest, TheMainWindowCountsUnreadNoticesAndShowingThemMarksThemRead)
{
    ShellSession session(m_installation.environment(), {"796", "DEMO", "DEMO"});
    MainWindow main(session);
    main.show();
    main.checkNotices();
    // The button text carries the unread count; the tooltip is printed if the check fails.
    EXPECT_EQ(main.noticesButton()->text(), "通知 2 条新(&N)") << main.noticesButton()->toolTip().toStdString();

    QTest::mouseClick(main.noticesButton(), Qt::LeftButton);
    // The notices window is created as a child of the main window, which is why findChild finds
    // it; the status text explains a missing window.
    NoticesWindow* window = main.findChild<NoticesWindow*>();
    ASSERT_NE(window, nullptr) << main.statusText()->text().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTreeWidget* table = window->noticeTable();
    ASSERT_EQ(table->topLevelItemCount(), 2) << "the user's own notices only";
    // The rows are ordered by creation time, newest first, with the request number in column 1.
    EXPECT_EQ(table->topLevelItem(0)->text(1), "00000002") << "newest first";
    // Bold in column 2 marks a notice that was still unread when the list was loaded.
    EXPECT_TRUE(table->topLevelItem(0)->font(2).bold()) << "unread when shown";
    EXPECT_NE(window->bodyView()->toPlainText().indexOf("报表文件在"), -1);
    // Clicking the centre of the second row selects it and shows its body.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->topLevelItem(1)).center());
    EXPECT_NE(window->bodyView()->toPlainText().indexOf("00000001 已完成"), -1);

    const std::filesystem::path shots(SCREENSHOT_DIR);
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((shots / "notices.png").string()), "PNG"));

    // Once the notices are shown they count as read, so the button loses its count.
    EXPECT_EQ(main.noticesButton()->text(), "通知(&N)") << "shown notices are read";
    window->refresh();
    EXPECT_FALSE(table->topLevelItem(0)->font(2).bold());
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_installation.dataFolder()), "DEMO");
    // User 102's notice is still returned with the flag set, which shows that only the viewer's
    // own notices were marked read.
    EXPECT_EQ(erpdb::userNotices(database->connection(), "102", true, 10).size(), 1u) << "another user's stays unread";
}

} // namespace
} // namespace corvane::shell
