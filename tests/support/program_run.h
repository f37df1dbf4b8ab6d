#pragma once

#include <string>
#include <vector>

namespace corvane::test {

/// How a program run ended: its exit code (-2 when a signal ended it or it was stopped
/// after the time limit) and what it wrote.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs a program of the build with the test's environment (ScopedEnv changes it) and
/// `input` on its standard input; stops it after `limitSeconds`.
ProgramRun runProgram(const std::string& executable, const std::vector<std::string>& args,
                      const std::string& input = {}, int limitSeconds = 60);

/// The answers every program of the project gives on its command line: --help (usage on
/// standard output, exit 0), --version (`versionLine`, exit 0) and an unknown option (one
/// line naming it and pointing to --help, exit 2).
void expectCommonOptions(const std::string& executable, const std::string& versionLine);

} // namespace corvane::test
