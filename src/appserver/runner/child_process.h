#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::appserver::detail {

struct ChildLimits {
    std::chrono::milliseconds time;
    std::size_t output;      ///< standard output: more ends the child
    std::size_t errorOutput; ///< standard error: the first bytes are kept, the rest dropped
};

struct ChildOutcome {
    enum class End { Exited, Signaled, TimedOut, OutputTooLarge, CannotStart };
    End end = End::CannotStart;
    int exitCode = 0;        ///< Exited
    int signal = 0;          ///< Signaled
    std::string output;      ///< what it wrote to standard output
    std::string errorOutput; ///< the start of what it wrote to standard error
    std::string startError;  ///< CannotStart: why, in plain English
};

/// Runs `argv` (argv[0] a path, no search) in a new process group with the default signal
/// mask and dispositions and only standard input, output and error open; writes `input`
/// to it and reads its output until it ends. At the time limit, or when its output passes
/// the limit, its whole group is killed. Its group is killed and it is reaped before this
/// returns, whatever happened: nothing of the run outlives the call. Thread safe; it
/// blocks SIGPIPE in the calling thread for the call and sets no handler.
ChildOutcome runChild(const std::vector<std::string>& argv, std::string_view input, const ChildLimits& limits);

} // namespace corvane::appserver::detail
