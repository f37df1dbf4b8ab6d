/*
 * Starts a built program with posix_spawn, feeding it a file as standard input and collecting its
 * standard output and error through files in a throw-away folder, then waits for it under a time
 * limit. expectCommonOptions runs a program once per case through runProgram to check its answers
 * to --help, --version and an unknown option, so each case gets a fresh folder and process.
 */
#include "support/program_run.h"

#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace corvane::test {

ProgramRun runProgram(const std::string& executable, const std::vector<std::string>& args, const std::string& input,
                      int limitSeconds)
{
    const TempDir dir;
    const auto in = dir.write("in", input);
    const auto out = dir.path() / "out";
    const auto err = dir.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes, so the child never blocks on a full pipe while the
    // loop below only polls for its end.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv needs writable char arrays; this copy supplies them and must outlive the posix_spawn
    // call.
    std::vector<std::string> words = args;
    words.insert(words.begin(), executable);
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // environ passes this process's current environment, so ScopedEnv changes made by the test
    // reach the child.
    const int failed = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    // A failed spawn leaves exitCode at its default -1 and names the program in err.
    if (failed != 0) {
        run.err = "cannot start " + executable;
        return run;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    // Polls every 20 ms. Past the deadline the child is killed and then reaped by a blocking
    // waitpid, so no zombie stays behind and the status is filled.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child killed at the limit, or ended by any signal, fails WIFEXITED and reports -2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    run.out = TempDir::read(out);
    run.err = TempDir::read(err);
    return run;
}

void expectCommonOptions(const std::string& executable, const std::string& versionLine)
{
    using ::testing::HasSubstr;
    using ::testing::StartsWith;
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so "tool" stays "tool";
    // "bin/tool" gives "tool".
    const std::string name = executable.substr(executable.rfind('/') + 1);
    const struct {
        const char* desc;
        std::vector<std::string> args;
        int exitCode;
        bool onStandardError;
        std::string expected;
    } cases[] = {
        {"--help prints the usage", {"--help"}, 0, false, "usage"},
        {"--version prints the version", {"--version"}, 0, false, versionLine + "\n"},
        {"an unknown option is named in one line", {"--no-such-option"}, 2, true,
         name + ": unknown option --no-such-option (see " + name + " --help)\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(executable, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << name << ": " << c.desc << "\n" << run.err;
        // Only the unknown option is compared on standard error, and exactly. The other cases just
        // need the text somewhere in standard output, with nothing on standard error.
        if (c.onStandardError) {
            EXPECT_EQ(run.err, c.expected) << name << ": " << c.desc;
        } else {
            EXPECT_THAT(run.out, HasSubstr(c.expected)) << name << ": " << c.desc;
            EXPECT_EQ(run.err, "") << name << ": " << c.desc;
        }
    }
}

} // namespace corvane::test
