// Server modules run by real corvane-jobrun processes: what arrives, how each kind of
// failure is told, and that nothing of a run leaks into it or outlives it.
#include "appserver/runner/module_process.h"

#include "support/temp_dir.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace corvane::appserver {

// Failures name the outcome, not its number.
void PrintTo(ModuleRunResult::Outcome outcome, std::ostream* out)
{
    *out << outcomeName(outcome);
}

} // namespace corvane::appserver

namespace corvane::test {
namespace {

using appserver::ModuleRunResult;
using appserver::runModuleInChild;
using Outcome = ModuleRunResult::Outcome;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// The helper program these tests run. One case below swaps it for a path where nothing exists.
const std::filesystem::path JobRun = CORVANE_JOBRUN_EXE;
// Generous: no module here takes long unless it hangs, and speed is not what is tested.
constexpr std::chrono::milliseconds Plenty = 60s;

// Fills indices 0 through 11 with values meant to stress the trip to the child: Chinese text in
// both narrow and UTF-16 form, a quote and a newline, a nested array and integers. Any loss in
// encoding then shows up as a mismatch in the recording test.
Variant sampleRunArray()
{
    Variant run = Variant::array({{0, 11}});
    run.at(0) = Variant("J0001");
    run.at(1) = Variant("");
    run.at(2) = Variant("DEMO");
    run.at(3) = Variant("张三");
    run.at(4) = Variant(u"中国银行 \"总行\"\n");
    // A nested array with a 64-bit integer past 32 bits, a date, a null and a double; each must
    // come back as the same kind of value.
    run.at(5) = Variant::arrayOf({Variant::arrayOf({Variant("edBankNo"), Variant(std::int64_t{1} << 40)}, 1),
                                  Variant::dateTime(45427.5), Variant::null(), Variant(2.5)});
    run.at(6) = Variant(1);
    run.at(7) = Variant("BANKLIST");
    run.at(8) = Variant("RPT");
    run.at(9) = Variant(9);
    run.at(10) = Variant(0);
    run.at(11) = Variant(936);
    return run;
}

/// True while a process with this id runs (a zombie left to its reaper does not).
bool isRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state letter sits two characters after the last ')', because the name in parentheses may
    // itself hold ')' or spaces. In "42 (a) b) Z 1" the last ')' is at index 8 and the state at
    // index 10 is 'Z'.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The recording module writes the run array it received as JSON to the file that
// $CORVANE_TEST_RUN_RECORD names. Comparing that file with what was sent checks the whole trip
// through the child.
TEST(ModuleProcessTest, ModuleGetsTheRunArrayIntactAndItsMessageComesBack)
{
    const TempDir dir;
    const std::filesystem::path record = dir.path() / "run.json";
    const ScopedEnv recordTo("CORVANE_TEST_RUN_RECORD", record.string());
    const Variant run = sampleRunArray();

    const ModuleRunResult result = runModuleInChild(JobRun, CORVANE_RECORDING_MODULE, run, Plenty);

    EXPECT_EQ(result.outcome, Outcome::Ran) << result.error;
    EXPECT_EQ(result.message, "已记录");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(variantFromJson(TempDir::read(record)), run);
}

// One case per outcome. Each must give its own Outcome, an error holding the given text, a signal
// only for the crash, and never a message.
TEST(ModuleProcessTest, EachFailureIsToldApart)
{
    const TempDir dir;
    // The file exists but is not a shared library, so it fails differently from a missing file
    // while still reporting CannotLoad.
    const auto notALibrary = dir.write("NOTES.so", "not a shared library");
    // A run array holding an object has no text form, so it cannot be sent and the outcome must be
    // CannotStart.
    const auto withObject = Variant::arrayOf({Variant(std::make_shared<DispatchObject>("Probe"))});
    struct {
        const char* desc;
        std::filesystem::path program;
        std::filesystem::path module;
        Variant run;
        Outcome outcome;
        std::string error;
        int signal;
    } cases[] = {
        {"run fails with its text", JobRun, CORVANE_RAISING_MODULE, sampleRunArray(), Outcome::RunFailed, "磁盘已满", 0},
        {"missing module file", JobRun, dir.path() / "MISSING.so", sampleRunArray(), Outcome::CannotLoad,
         "MISSING.so cannot be loaded: ", 0},
        {"file that is no library", JobRun, notALibrary, sampleRunArray(), Outcome::CannotLoad, "cannot be loaded: ", 0},
        {"library without the export", JobRun, CORVANE_NO_EXPORT_MODULE, sampleRunArray(), Outcome::NoExport,
         "has no GetSvrController", 0},
        {"crash inside Run", JobRun, CORVANE_CRASHING_MODULE, sampleRunArray(), Outcome::Crashed, "crashed with SIGABRT",
         SIGABRT},
        {"process ends without answering", JobRun, CORVANE_EXITING_MODULE, sampleRunArray(), Outcome::BadAnswer,
         "ended without an answer (exit code 9)", 0},
        {"helper program missing", dir.path() / "corvane-jobrun", CORVANE_RECORDING_MODULE, sampleRunArray(),
         Outcome::CannotStart, "cannot be run: cannot start ", 0},
        {"run array that has no text form", JobRun, CORVANE_RECORDING_MODULE, withObject, Outcome::CannotStart,
         "its run array cannot be sent", 0},
    };
    for (const auto& c : cases) {
        const ModuleRunResult result = runModuleInChild(c.program, c.module, c.run, Plenty);
        EXPECT_EQ(result.outcome, c.outcome) << c.desc << ": " << result.error;
        // Errors are matched as substrings, because more text may follow the part given in each
        // case.
        EXPECT_THAT(result.error, HasSubstr(c.error)) << c.desc;
        EXPECT_EQ(result.signal, c.signal) << c.desc;
        EXPECT_EQ(result.message, "") << c.desc;
    }
}

// With a one-second limit the run must end as TimedOut and leave behind neither the child nor the
// process the module started. The child must also be reaped, not just stopped.
TEST(ModuleProcessTest, HangingModuleIsKilledWithEverythingItStarted)
{
    const TempDir dir;
    const std::filesystem::path pidFile = dir.path() / "pids";
    const ScopedEnv pidsTo("CORVANE_TEST_PID_FILE", pidFile.string());

    const ModuleRunResult result = runModuleInChild(JobRun, CORVANE_HANGING_MODULE, sampleRunArray(), 1s);

    EXPECT_EQ(result.outcome, Outcome::TimedOut) << result.error;
    EXPECT_THAT(result.error, HasSubstr("did not finish within 1 second"));
    std::istringstream pids(TempDir::read(pidFile));
    pid_t child = 0, started = 0;
    ASSERT_TRUE(pids >> child >> started) << "the module never got to run";
    // isRunning counts a zombie as stopped. The kill(child, 0) check below shows separately that
    // the child was reaped, since signalling a reaped id fails.
    EXPECT_FALSE(isRunning(child));
    EXPECT_FALSE(isRunning(started));
    EXPECT_NE(::kill(child, 0), 0) << "the child was not reaped";
}

// Gives where one of this process's descriptors leads, such as "pipe:[1234]". On an error it gives
// an empty path.
std::string descriptorTarget(int fd)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// Sets up the server state a child could inherit before the run, then checks it against the report
// the process-facts module returns as its message.
TEST(ModuleProcessTest, ChildStartsCleanInItsOwnGroupWithNothingOfTheServer)
{
    const TempDir dir;
    // Descriptors opened elsewhere in the server without close-on-exec, a blocked signal
    // as the server's threads have, and an ignored one.
    const auto file = dir.write("server.log", "");
    const int openFile = ::open(file.c_str(), O_RDONLY);
    int openPipe[2];
    ASSERT_EQ(::pipe(openPipe), 0);
    sigset_t term, previousMask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // pthread_sigmask blocks SIGTERM only on this thread, which is the one that calls
    // runModuleInChild.
    pthread_sigmask(SIG_BLOCK, &term, &previousMask);
    const auto previousUsr1 = std::signal(SIGUSR1, SIG_IGN);

    // The server's secrets stay with it; the rest of its environment goes along.
    const ScopedEnv mailPassword("CORVANE_MAIL_PASSWORD", "s3cret");
    const ScopedEnv sessionToken("CORVANE_SESSION_TOKEN", "0123");
    const ScopedEnv plain("CORVANE_TEST_PLAIN", "1");

    const ModuleRunResult result = runModuleInChild(JobRun, CORVANE_PROCESS_FACTS_MODULE, sampleRunArray(), Plenty);

    // Restored before any assertion, so a failing ASSERT below cannot leave this test process with
    // SIGUSR1 ignored or SIGTERM blocked.
    std::signal(SIGUSR1, previousUsr1);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    // Read while the pipe is still open. The module would list this same target for any descriptor
    // it inherited from the pipe.
    const std::string pipeTarget = descriptorTarget(openPipe[0]);
    ::close(openFile);
    ::close(openPipe[0]);
    ::close(openPipe[1]);

    // What the module printed did not become its answer.
    ASSERT_EQ(result.outcome, Outcome::Ran) << result.error;
    // The child's standard input is a pipe. The JSON the module printed on standard output was not
    // taken as its answer: the outcome is Ran and the message is the report.
    EXPECT_THAT(result.message, HasSubstr("fd 0 pipe:"));
    EXPECT_THAT(result.message, Not(HasSubstr(file.string())));
    EXPECT_THAT(result.message, Not(HasSubstr(pipeTarget)));
    EXPECT_THAT(result.message, Not(HasSubstr("blocked ")));
    EXPECT_THAT(result.message, Not(HasSubstr("ignored ")));
    EXPECT_THAT(result.message, HasSubstr("group leader"));
    EXPECT_THAT(result.message, Not(HasSubstr("sees CORVANE_MAIL_PASSWORD")));
    EXPECT_THAT(result.message, Not(HasSubstr("sees CORVANE_SESSION_TOKEN")));
    EXPECT_THAT(result.message, HasSubstr("sees CORVANE_TEST_PLAIN"));
}

// Four threads each run a different module five times at once. Every result must carry its own
// lane's outcome, so concurrent runs never receive each other's answers.
TEST(ModuleProcessTest, RunsFromFourThreadsAtOnceKeepTheirOwnResults)
{
    const TempDir dir;
    const ScopedEnv recordTo("CORVANE_TEST_RUN_RECORD", (dir.path() / "run.json").string());
    struct Lane {
        std::filesystem::path module;
        Outcome expected;
        std::vector<ModuleRunResult> results;
    };
    Lane lanes[] = {{CORVANE_RECORDING_MODULE, Outcome::Ran, {}},
                    {CORVANE_RAISING_MODULE, Outcome::RunFailed, {}},
                    {CORVANE_CRASHING_MODULE, Outcome::Crashed, {}},
                    {CORVANE_NO_EXPORT_MODULE, Outcome::NoExport, {}}};
    {
        // Each jthread joins when this block ends, so all results are in before they are read
        // below. Each lane's vector is touched only by its own thread.
        std::vector<std::jthread> threads;
        for (Lane& lane : lanes)
            threads.emplace_back([&lane] {
                for (int i = 0; i < 5; ++i)
                    lane.results.push_back(runModuleInChild(JobRun, lane.module, sampleRunArray(), Plenty));
            });
    }
    for (const Lane& lane : lanes) {
        ASSERT_EQ(lane.results.size(), 5u);
        for (const ModuleRunResult& result : lane.results)
            EXPECT_EQ(result.outcome, lane.expected) << lane.module << ": " << result.error;
    }
}

// Expected: the helper in the same folder for a library in lib/corvane,
// usr/lib/corvane/corvane-jobrun for a program in usr/bin, and nothing for the other two code
// files.
TEST(ModuleProcessTest, HelperIsFoundBesideTheCodeOrInTheLibraryFolder)
{
    const TempDir dir;
    // Writes a shell script at the relative path and adds owner execute permission, so it counts
    // as a program that can be run.
    const auto makeProgram = [&](const std::string& relative) {
        const auto file = dir.write(relative, "#!/bin/sh\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
        return file;
    };
    const auto beside = makeProgram("lib/corvane/corvane-jobrun");
    const auto installed = makeProgram("usr/lib/corvane/corvane-jobrun");
    // A file by the helper's name that cannot be run; it must not be returned.
    dir.write("opt/lib/corvane-jobrun", "not executable");
    struct {
        const char* desc;
        const char* codeFile;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"beside the server library", "lib/corvane/ReportCounterS.so", beside},
        {"from the executables' folder", "usr/bin/corvane-appserver", installed},
        {"a file that cannot be run", "opt/bin/corvane-appserver", std::nullopt},
        {"nowhere", "corvane-appserver", std::nullopt},
    };
    // Each code file is made into a script first, so that it exists at its path.
    for (const auto& c : cases)
        EXPECT_EQ(appserver::jobRunProgramNear(makeProgram(c.codeFile)), c.expected) << c.desc;
}

} // namespace
} // namespace corvane::test
