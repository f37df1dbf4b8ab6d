// The queue manager created by class name, as the report form creates it: which report of
// a user's run it opens, with what viewer, and the answers when it cannot.
#include "support/temp_dir.h"

#include "config/report_files.h"

#include <corvane/class_registry.h>
#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace corvane::test {
namespace {

// Each test gets its own registry mapping the class name to the queue manager library, an empty
// server settings file and a viewer script that writes down its first argument.
class QueueManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ServerPath points at the temporary Server folder, under which writeReport places the
        // reports.
        dir.write("registry.ini", "[Software\\KWT\\Corvane]\nServerPath = " + (dir.path() / "Server").string()
                                      + "\n[Classes]\nQueueManagerC.Class1 = " + CORVANE_QUEUE_MANAGER_LIBRARY + "\n");
        dir.write("Server/CorvaneS.ini", "");
        // The viewer writes down the file it was asked to show.
        dir.write("viewer.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (dir.path() / "shown.txt").string() + ".part\"\n"
                                   "mv \"" + (dir.path() / "shown.txt").string() + ".part\" \""
                                   + (dir.path() / "shown.txt").string() + "\"\n");
        // owner_all makes the script executable; without it the viewer could not be started.
        std::filesystem::permissions(dir.path() / "viewer.sh", std::filesystem::perms::owner_all);
    }

    // Creates a report file in the folder config::reportFolder gives for the company, user 796 and
    // the key, with the given extension.
    std::filesystem::path writeReport(const char* company, const char* key, const char* extension)
    {
        const auto folder = config::reportFolder(dir.path() / "Server" / "Reports", company, "796", key);
        std::filesystem::create_directories(*folder);
        const auto file = config::reportFile(*folder, "BANKLIST", extension);
        std::ofstream(file) << "report";
        return file;
    }

    // Calls OpenReport with the argument built the way the report form builds it: an array holding
    // a row of four entries that carries the key and user, then the user and true.
    int openReport(const char* key, const char* user = "796")
    {
        Variant queueManager = createObject("QueueManagerC.Class1");
        std::vector<Variant> args{Variant::arrayOf({Variant::arrayOf({"202412150001", key, user, 9}), user, true})};
        return queueManager.toDispatch()->invoke("OpenReport", args).toInt32();
    }

    /// What the viewer was asked to show ("" when it did not run within a few seconds).
    std::string shown() const
    {
        // Polls up to 100 times at 50 ms, about five seconds, because the viewer may finish after
        // OpenReport returns; the script writes to a .part file and renames it, so a half-written
        // name is never read.
        const auto file = dir.path() / "shown.txt";
        for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return TempDir::read(file);
    }

    TempDir dir;
    // Declared after dir, so both variables are set from a folder that already exists and are
    // restored before it is removed.
    ScopedEnv registry{"CORVANE_REGISTRY", (dir.path() / "registry.ini").string()};
    ScopedEnv viewer{"CORVANE_REPORT_VIEWER", (dir.path() / "viewer.sh").string()};
};

TEST_F(QueueManagerTest, OpensTheRunsReportWithTheViewer)
{
    writeReport("DEMO", "202412150001", "csv");
    const auto pdf = writeReport("DEMO", "202412150001", "pdf");
    // A pdf under another key must not be chosen, and between the CSV and the PDF of the same run
    // the PDF must win.
    writeReport("DEMO", "0001", "pdf");
    EXPECT_EQ(openReport("202412150001"), 0);
    EXPECT_EQ(shown(), pdf.string()) << "the PDF before the CSV";
}

TEST_F(QueueManagerTest, AnswersWhyItCannotOpen)
{
    writeReport("DEMO", "0001", "pdf");
    // Each refused report gives 1, whether the key is unknown, the report belongs to another user
    // or the user is not a plain folder name.
    EXPECT_EQ(openReport("ERROR0001"), 1) << "no such report";
    EXPECT_EQ(openReport("0001", "205"), 1) << "another user's";
    EXPECT_EQ(openReport("0001", "../796"), 1) << "a user that names no folder";
    Variant queueManager = createObject("QueueManagerC.Class1");
    std::vector<Variant> notAnArray{Variant("0001")};
    // An argument that is not an array gives 3.
    EXPECT_EQ(queueManager.toDispatch()->invoke("OpenReport", notAnArray).toInt32(), 3);

    // Points the viewer at a file that does not exist, only within this scope; opening a report
    // that exists then gives 2.
    const ScopedEnv noViewer("CORVANE_REPORT_VIEWER", (dir.path() / "no-such-viewer").string());
    EXPECT_EQ(openReport("0001"), 2);
}

} // namespace
} // namespace corvane::test
