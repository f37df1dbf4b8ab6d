#pragma once

#include <corvane/variant.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane::appserver {

/// How a server module's run in a child process went.
struct ModuleRunResult {
    enum class Outcome {
        Ran,         ///< Run returned 0
        RunFailed,   ///< Run returned a failure (or raised)
        CannotStart, ///< no child process, or the helper refused the run array
        CannotLoad,  ///< the module file does not load
        NoExport,    ///< the module has no GetSvrController (or it gave no controller)
        Crashed,     ///< the child ended by a signal
        TimedOut,    ///< the child was still running at the time limit and was killed
        BadAnswer,   ///< the child ended without an answer that could be read
    };
    Outcome outcome = Outcome::CannotStart;
    std::string message; ///< the module's last message (Ran/RunFailed)
    std::string error;   ///< why it failed, in plain English, ready for a log and a user
    int signal = 0;      ///< Crashed
};

/// A name for logs: "Ran", "TimedOut", ...
const char* outcomeName(ModuleRunResult::Outcome outcome);

/// Runs the server module `moduleFile` with `runArray` in a child process of
/// `jobRunProgram` (corvane-jobrun), killed with whatever it started when it passes
/// `timeLimit`. The child is gone when this returns. Thread safe; sets no signal handler.
ModuleRunResult runModuleInChild(const std::filesystem::path& jobRunProgram, const std::filesystem::path& moduleFile,
                                 const Variant& runArray, std::chrono::milliseconds timeLimit);

/// Where corvane-jobrun lies: next to the file that holds this code (dladdr of a function here:
/// the in-process server library ReportCounterS.so, or the corvane-appserver executable), else in
/// ../lib/corvane/ or ../lib/ from there. nullopt when none exists.
std::optional<std::filesystem::path> defaultJobRunProgram();
/// defaultJobRunProgram's search, from the folder of `codeFile`.
std::optional<std::filesystem::path> jobRunProgramNear(const std::filesystem::path& codeFile);

} // namespace corvane::appserver
