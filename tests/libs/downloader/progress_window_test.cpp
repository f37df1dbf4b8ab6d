#include "support/http_stand_in.h"
#include "libs/downloader/kwdownload_library.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using corvane::test::filesBelow;
using corvane::test::HttpStandIn;
using corvane::test::KwDownLoadLibrary;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

// Notes every progress dialog that shows itself.
class ShownDialogs : public QObject {
public:
    // Counts Show events on progress dialogs only, and returns false so every event still reaches
    // its widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched))
            ++count;
        return false;
    }
    int count = 0;
};

// Returns the first visible top-level progress dialog, or nullptr when none is showing, including
// after the download call has returned.
QProgressDialog* visibleProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A shell's process: a QApplication (offscreen, from the test main) on this thread.
class ProgressWindow : public testing::Test {
protected:
    // A fresh application per test keeps dialogs and filters from one test out of the next; the
    // filter must be installed before any download starts.
    void SetUp() override
    {
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        m_application->installEventFilter(&shown);
    }
    void TearDown() override { m_application.reset(); }

    ScopedEnv m_noProxy{"no_proxy", "*"};
    KwDownLoadLibrary library;
    HttpStandIn http;
    TempDir local;
    // Relies on local being declared above it, since it reads local.path() during construction.
    const std::filesystem::path localArchive = local.path() / "BANKLISTS.so.zip";
    ShownDialogs shown;

private:
    // QApplication keeps a reference to argc and argv, so these live in the fixture for as long as
    // m_application does.
    int m_argc = 1;
    char m_name[16] = "downloader";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

} // namespace

TEST_F(ProgressWindow, AppearsForASlowDownloadAndItsCancelStopsIt)
{
    // The library lets the application's timers run while it waits for data; this one
    // clicks Cancel once the dialog shows.
    QString label;
    QElapsedTimer clock;
    qint64 shownAfter = 0;
    QTimer clicker;
    // Polls every 50 ms, because the dialog only appears while the library runs the event loop
    // inside the download call.
    clicker.setInterval(50);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        QProgressDialog* dialog = visibleProgressDialog();
        if (!dialog)
            return;
        // Stops before clicking, so a second timeout cannot find the same dialog again.
        clicker.stop();
        shownAfter = clock.elapsed();
        label = dialog->labelText();
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    clicker.start();
    clock.start();

    const auto outcome = library.download(http.address("/stall"), localArchive, "60");
    EXPECT_EQ(shown.count, 1);
    // Qt's timers may fire up to 5% early.
    EXPECT_GE(shownAfter, 950) << "the dialog waits about a second";
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, "cancelled by the user");
    EXPECT_TRUE(label.startsWith("Downloading stall\n")) << label.toStdString();
    EXPECT_TRUE(label.contains(" of ")) << "the announced total: " << label.toStdString();
    // Cancelling must leave no partial archive in the folder.
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{});
    EXPECT_EQ(visibleProgressDialog(), nullptr) << "the dialog goes with the call";
}

TEST_F(ProgressWindow, StaysAwayFromAQuickDownload)
{
    http.serve("banklists.so.zip", "archive");
    const auto outcome = library.download(http.address("/files/banklists.so.zip"), localArchive);
    EXPECT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(shown.count, 0);
}

TEST_F(ProgressWindow, StaysAwayWhenQuiet)
{
    const auto outcome = library.download(http.address("/stall"), localArchive, "2", "", 1);
    EXPECT_EQ(outcome.result, 0);
    // The expected message names the full address and counts the 1000 bytes received before the
    // two-second limit ran out.
    EXPECT_EQ(outcome.message, http.address("/stall") + ": not complete within the time limit of 2 s (1000 bytes received)");
    EXPECT_EQ(shown.count, 0);
}
