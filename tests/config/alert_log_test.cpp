/*
 * Exercises the alert-log writers against a temporary installation: the file name built from log
 * name, period and time, the folder taken from the registry settings or a fallback, the stamped
 * line format ending in CRLF, appending, failure returned as false, file permissions, refusal of
 * symbolic links, and two processes writing at once. The detail functions take the time as an
 * argument, so every test passes fixedTime() and can predict file names and stamps exactly. Each
 * TempInstallation gives a fresh folder and registry, so one case never sees another's files.
 */
#include "support/temp_installation.h"
#include "config/alert_log.h"
#include "platform/system_info.h"

#include <corvane/datetime.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::config {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::TempInstallation;

// 5 March 2024, 14:07:09.045
double fixedTime()
{
    // Dates are day counts with the time as a fraction of a day; the 45 ms show as :045 in
    // alert-log stamps.
    return *encodeDate(2024, 3, 5) + *encodeTime(14, 7, 9, 45);
}

std::string generatorStamp()
{
    // Generator-log stamps use the platform's date separator and whole seconds, unlike the
    // alert-log stamps checked below, which always read 2024/03/05 and end in :045.
    const char sep = platform::dateSeparator();
    return std::string("[2024") + sep + "03" + sep + "05 14:07:09] ";
}

// 34 dashes; error reports frame the source name with one on each side.
const std::string Rule(34, '-');

TEST(AlertLogTest, FileNameFollowsLogNameAndPeriod)
{
    // A period other than D, M or Y, even an empty one, names a daily file, and a log name that
    // holds a dot gets no .log ending.
    struct {
        const char* desc;
        const char* logName;
        const char* period;
        const char* wantFile;
    } cases[] = {
        {"daily", "libstrs", "D", "Alert_libstrs_20240305.log"},
        {"monthly", "libstrs", "M", "Alert_libstrs_202403.log"},
        {"yearly", "libstrs", "Y", "Alert_libstrs_2024.log"},
        {"unknown period is daily", "libstrs", "W", "Alert_libstrs_20240305.log"},
        {"empty period is daily", "libstrs", "", "Alert_libstrs_20240305.log"},
        {"name with a dot gets no ending", "x.txt", "D", "Alert_x.txt_20240305"},
    };
    for (const auto& c : cases) {
        // A fresh installation per case, so each file holds only that case's line.
        const TempInstallation install;
        ASSERT_TRUE(detail::writeAlertLogAt(c.logName, "something failed", c.period, fixedTime())) << c.desc;
        const std::string text = TempDir::read(install.clientFolder() + "Log/" + c.wantFile);
        EXPECT_EQ(text, "[2024/03/05 14:07:09:045] something failed\r\n") << c.desc;
    }
}

TEST(AlertLogTest, LinesAreAppendedAndTextsKeptAsTheyAre)
{
    const TempInstallation install;
    ASSERT_TRUE(detail::writeAlertLogAt("libstrs", "first", "D", fixedTime()));
    // 1.0 / 86400 is one second in days, so this line is stamped 14:07:10; its % signs reach the
    // file as written, not as format directives.
    ASSERT_TRUE(detail::writeAlertLogAt("libstrs", "100% 中文 %s%n", "D", fixedTime() + 1.0 / 86400));
    EXPECT_EQ(TempDir::read(install.clientFolder() + "Log/Alert_libstrs_20240305.log"),
              "[2024/03/05 14:07:09:045] first\r\n"
              "[2024/03/05 14:07:10:045] 100% 中文 %s%n\r\n");
}

TEST(AlertLogTest, GeneralLogUsesTheServerFolderWithoutAClientFolder)
{
    const TempInstallation install;
    // With only ServerPath registered there is no client folder, so the log goes under the server
    // folder.
    install.setRegistry({"ServerPath=" + install.serverFolder()});
    ASSERT_TRUE(detail::writeAlertLogAt("libstrs", "x", "D", fixedTime()));
    EXPECT_TRUE(std::filesystem::exists(install.serverFolder() + "Log/Alert_libstrs_20240305.log"));
}

TEST(AlertLogTest, UpdaterLogGoesToTheProgramFolder)
{
    const TempInstallation install;
    // The program folder lies outside the temporary installation, so the process id keeps parallel
    // runs apart and the file is removed afterwards.
    const std::string logName = "envtest" + std::to_string(getpid());
    ASSERT_TRUE(detail::writeUpdaterLogAt(logName, "fetched", "D", fixedTime()));
    const std::string file = platform::runningProgramFolder() + "Log/Alert_" + logName + "_20240305.log";
    EXPECT_EQ(TempDir::read(file), "[2024/03/05 14:07:09:045] fetched\r\n");
    std::error_code error;
    std::filesystem::remove(file, error);
    std::filesystem::remove(platform::runningProgramFolder() + "Log", error); // only when empty
    // The updater log must not also create a Log folder in the client folder.
    EXPECT_FALSE(std::filesystem::exists(install.clientFolder() + "Log"));
}

TEST(AlertLogTest, WritersReportFailureInsteadOfThrowing)
{
    const TempInstallation install;
    // a file where the installation folder should be: no Log folder can be made there
    install.dir().write("blocker", "");
    // ClientPath names the file, so no Log folder can be created beneath it.
    install.setRegistry({"ClientPath=" + install.dir().folder() + "blocker"});
    EXPECT_FALSE(detail::writeAlertLogAt("libstrs", "x", "D", fixedTime()));
    // The public WriteAlertLog reads the same settings and also returns false.
    EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));
    // a Log entry that is a file
    install.setRegistry({"ClientPath=" + install.clientFolder()});
    // Log exists but as a plain file, so it cannot hold the log.
    install.dir().write("client/Log", "");
    EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));
}

TEST(AlertLogTest, GeneratorLogFallsBackToTheUsersOwnFolderNeverASharedOne)
{
    const TempDir temp, state;
    // TMPDIR and XDG_STATE_HOME point at separate folders, so the test can see which one the
    // fallback picks.
    const ScopedEnv tmpdir("TMPDIR", temp.folder());
    const ScopedEnv stateHome("XDG_STATE_HOME", state.folder());
    // the test main's registry file does not exist
    ASSERT_TRUE(detail::writeGeneratorLogAt("report line", fixedTime()));
    // The log lands in corvane/Log under XDG_STATE_HOME, and nothing is written under TMPDIR.
    EXPECT_EQ(TempDir::read(state.path() / "corvane/Log/Alert_RuRAZIradizezu_20240305.log"),
              generatorStamp() + "report line\r\n");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "Log"));
    // No candidate folder may be the shared /tmp/.
    for (const std::string& folder : detail::generatorLogBaseFolders())
        EXPECT_NE(folder, "/tmp/");
}

TEST(AlertLogTest, LogsAreTheOwnersAndNoLinkIsFollowed)
{
    const TempInstallation install;
    install.setRegistry({"ClientPath=" + install.clientFolder()});
    ASSERT_TRUE(detail::writeAlertLogAt("libstrs", "x", "D", fixedTime()));
    const auto log = std::filesystem::path(install.clientFolder()) / "Log" / detail::alertLogFileName("libstrs", "D", fixedTime());
    // The log grants nothing to others: all of their permission bits are clear.
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::others_all, std::filesystem::perms::none);

    // A link planted in the place of tomorrow's log: nothing is written through it.
    const TempDir elsewhere;
    const auto target = elsewhere.write("victim.txt", "mine\n");
    // fixedTime() + 1 is one day later, giving the next day's daily file name.
    const auto tomorrow = std::filesystem::path(install.clientFolder()) / "Log" / detail::alertLogFileName("libstrs", "D", fixedTime() + 1);
    std::filesystem::create_symlink(target, tomorrow);
    // The write fails rather than following the link, and the target keeps its content.
    EXPECT_FALSE(detail::writeAlertLogAt("libstrs", "x", "D", fixedTime() + 1));
    EXPECT_EQ(TempDir::read(target), "mine\n");
}

TEST(AlertLogTest, GeneratorLogUsesTheInstallationFolder)
{
    const TempInstallation install;
    ASSERT_TRUE(detail::writeGeneratorLogAt("report line", fixedTime()));
    EXPECT_EQ(TempDir::read(install.clientFolder() + "Log/Alert_RuRAZIradizezu_20240305.log"),
              generatorStamp() + "report line\r\n");
}

TEST(AlertLogTest, ErrorReportLines)
{
    // The %s in the message must come out literally.
    const std::runtime_error error("bad pair at 100%s");
    // A blank source leaves just the two rules with no name between them, a null error leaves out
    // the exception lines, and the exception text spans two lines joined by CRLF under a single
    // stamp.
    struct {
        const char* desc;
        const std::exception* error;
        const char* source;
        const char* message;
        std::vector<std::string> wantLines;
    } cases[] = {
        {"error, source and message",
         &error,
         "DecodeSQLSa",
         "解析 Sa 时发生错误!",
         {Rule + " on DecodeSQLSa " + Rule, "讯息信息:", "Exception is std::runtime_error\r\nMessage 01: bad pair at 100%s",
          "ErrorMessage Count: 1", "Programer Message: 解析 Sa 时发生错误!"}},
        {"blank source and message", &error, "  ", " ",
         {Rule + Rule, "讯息信息:", "Exception is std::runtime_error\r\nMessage 01: bad pair at 100%s",
          "ErrorMessage Count: 1"}},
        {"no error", nullptr, "src", "note", {Rule + " on src " + Rule, "Programer Message: note"}},
    };
    for (const auto& c : cases) {
        const TempInstallation install;
        detail::writeErrorReportAt(c.error, c.source, c.message, fixedTime());
        std::string want;
        // Each expected line gets the generator stamp in front and CRLF after it.
        for (const auto& line : c.wantLines)
            want += generatorStamp() + line + "\r\n";
        EXPECT_EQ(TempDir::read(install.clientFolder() + "Log/Alert_RuRAZIradizezu_20240305.log"), want) << c.desc;
    }
}

// Two processes appending to one log at once: every line arrives whole, none is lost.
TEST(AlertLogTest, ConcurrentWritersNeitherLoseNorInterleaveLines)
{
    const TempInstallation install;
    // 3000 lines of over 400 bytes from each process give many chances for two writes to overlap.
    constexpr int LinesPerProcess = 3000;
    const std::string padding(400, '.');
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        // Each child writes its lines and leaves through _exit, skipping the exit handlers and the
        // rest of the test run it inherited from the parent; its exit code is 1 if any write
        // reported failure.
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            int failures = 0;
            for (int n = 0; n < LinesPerProcess; ++n) {
                const std::string text = "P" + std::to_string(k) + " " + std::to_string(n) + " " + padding;
                if (!detail::writeAlertLogAt("libstrs", text, "D", fixedTime()))
                    ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
    }

    const std::string text = TempDir::read(install.clientFolder() + "Log/Alert_libstrs_20240305.log");
    const std::string stamp = "[2024/03/05 14:07:09:045] ";
    std::set<std::string> seen;
    std::size_t lines = 0;
    // Splits the file at each CRLF; a line without one, without the stamp or without the padding
    // would show a torn or interleaved write.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "unterminated last line";
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        ++lines;
        ASSERT_TRUE(line.starts_with(stamp)) << "line " << lines;
        ASSERT_TRUE(line.ends_with(" " + padding)) << "line " << lines;
        // The id lies between stamp and padding, less the space before the padding: a 432-byte
        // line leaves 432 - 26 - 400 - 1 = 5 bytes, e.g. "P0 42".
        const std::string id = line.substr(stamp.size(), line.size() - stamp.size() - padding.size() - 1);
        ASSERT_TRUE(id.starts_with("P0 ") || id.starts_with("P1 ")) << id;
        // The set catches any line written twice.
        EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
    }
    // 6000 lines and 6000 distinct ids together show that none was lost or repeated.
    EXPECT_EQ(lines, 2u * LinesPerProcess);
    EXPECT_EQ(seen.size(), 2u * LinesPerProcess);
}

} // namespace
} // namespace corvane::config
