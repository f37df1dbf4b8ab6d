/*
 * Runs a server module in a child corvane-jobrun process and turns each way that child can end
 * into a ModuleRunResult with a one-line English error. runModuleInChild encodes the run array and
 * enforces its size before starting anything. It then hands the input and limits to runChild and
 * maps the child's end: timeouts, oversized output and signals directly, and normal exits through
 * fromExit, which reads the exit code and then the JSON answer. The text helpers build those
 * errors, folding in the last line corvane-jobrun wrote to standard error. defaultJobRunProgram
 * and jobRunProgramNear find the helper executable relative to the file holding this code.
 */
#include "appserver/runner/module_process.h"

#include "appserver/runner/child_process.h"
#include "appserver/runner/jobrun_protocol.h"

#include "platform/text.h"

#include <corvane/server_module.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <system_error>
#include <unistd.h>

namespace corvane::appserver {
namespace {

using Outcome = ModuleRunResult::Outcome;

/// The standard error of a helper that keeps the diagnostics of a module that crashed, and a
/// server log wants one line: what corvane-jobrun said last, else the module's own words.
std::string helperReason(const std::string& errorOutput)
{
    static constexpr std::string_view prefix = "corvane-jobrun: ";
    std::string_view text = errorOutput;
    // rfind takes the last prefixed line, e.g. "x\ncorvane-jobrun: cannot open m.so\n" gives
    // "cannot open m.so"; without the prefix, the whole standard error, trimmed, becomes the
    // reason.
    if (const auto at = text.rfind(prefix); at != std::string_view::npos) {
        text.remove_prefix(at + prefix.size());
        text = text.substr(0, text.find('\n'));
    }
    return std::string(platform::trimmed(text));
}

std::string withReason(std::string text, const std::string& errorOutput)
{
    const std::string reason = helperReason(errorOutput);
    if (!reason.empty())
        text += ": " + reason;
    // Each error ends in one period, whether or not a reason was added.
    return text + ".";
}

std::string durationText(std::chrono::milliseconds time)
{
    // Whole seconds read as seconds, e.g. 30000 ms gives "30 seconds" and 1000 gives "1 second";
    // 1500 stays "1500 ms".
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + (time.count() == 1000 ? " second" : " seconds");
    return std::to_string(time.count()) + " ms";
}

std::string signalText(int signal)
{
    // These glibc calls return null for an unknown number, which falls back to "signal N"; 11
    // gives "SIGSEGV" followed by glibc's description in parentheses.
    const char* abbreviation = sigabbrev_np(signal);
    const char* description = sigdescr_np(signal);
    std::string text = abbreviation ? "SIG" + std::string(abbreviation) : "signal " + std::to_string(signal);
    if (description)
        text += std::string(" (") + description + ")";
    return text;
}

ModuleRunResult failure(Outcome outcome, std::string error)
{
    ModuleRunResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

ModuleRunResult fromExit(const detail::ChildOutcome& child, const std::string& module)
{
    switch (child.exitCode) {
    // Only exit code 0 goes on to read standard output; the other codes are judged from standard
    // error alone.
    case jobrun::Answered:
        break;
    case jobrun::BadInput:
        return failure(Outcome::CannotStart,
                       withReason("The server module " + module + " was not run: its run array was refused",
                                  child.errorOutput));
    case jobrun::CannotLoad:
        return failure(Outcome::CannotLoad,
                       withReason("The server module " + module + " cannot be loaded", child.errorOutput));
    case jobrun::NoExport:
        return failure(Outcome::NoExport,
                       withReason("The server module " + module + " is no server module", child.errorOutput));
    // Any code not named above, InternalError included, counts as no answer and shows the number.
    default:
        return failure(Outcome::BadAnswer,
                       withReason("The server module " + module + " ended without an answer (exit code "
                                      + std::to_string(child.exitCode) + ")",
                                  child.errorOutput));
    }
    const std::optional<jobrun::Answer> answer = jobrun::decodeAnswer(child.output);
    if (!answer)
        return failure(Outcome::BadAnswer, "The server module " + module + " gave an answer that cannot be read.");
    ModuleRunResult result;
    result.message = answer->message;
    // A zero result is a normal run and carries only the message, with no error text.
    if (answer->result == 0) {
        result.outcome = Outcome::Ran;
        return result;
    }
    result.outcome = Outcome::RunFailed;
    // A blank failure text from the module is replaced with one that states the result number, so
    // RunFailed never has an empty error.
    result.error = !platform::trimmed(answer->error).empty()
                       ? answer->error
                       : "The server module " + module + " failed (result " + std::to_string(answer->result)
                             + ") without saying why.";
    return result;
}

bool isProgram(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload keeps a missing folder from throwing; access checks execute
    // permission for the real user.
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

} // namespace

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ran: return "Ran";
    case Outcome::RunFailed: return "RunFailed";
    case Outcome::CannotStart: return "CannotStart";
    case Outcome::CannotLoad: return "CannotLoad";
    case Outcome::NoExport: return "NoExport";
    case Outcome::Crashed: return "Crashed";
    case Outcome::TimedOut: return "TimedOut";
    case Outcome::BadAnswer: return "BadAnswer";
    }
    // Reached only for a value outside the enumerators, e.g. one cast from an integer.
    return "?";
}

ModuleRunResult runModuleInChild(const std::filesystem::path& jobRunProgram, const std::filesystem::path& moduleFile,
                                 const Variant& runArray, std::chrono::milliseconds timeLimit)
{
    const std::string module = moduleFile.string();
    std::string input;
    try {
        // The depth limit refuses too deep an array here, with its reason, before any child is
        // started.
        input = variantToJson(runArray, jobrun::InputLimits.maxDepth);
    } catch (const VariantCodecError& bad) {
        return failure(Outcome::CannotStart,
                       "The server module " + module + " was not run: its run array cannot be sent (" + bad.what() + ").");
    }
    // The size is checked before any process starts, so an oversized array never reaches a child.
    if (input.size() > jobrun::InputLimits.maxBytes)
        return failure(Outcome::CannotStart, "The server module " + module + " was not run: its run array has "
                                                 + std::to_string(input.size()) + " bytes, more than "
                                                 + std::to_string(jobrun::InputLimits.maxBytes) + ".");

    const detail::ChildLimits limits{timeLimit, jobrun::MaxAnswerBytes, 4096};
    const detail::ChildOutcome child = detail::runChild({jobRunProgram.string(), module}, input, limits);
    switch (child.end) {
    case detail::ChildOutcome::End::CannotStart:
        return failure(Outcome::CannotStart, "The server module " + module + " cannot be run: " + child.startError + ".");
    case detail::ChildOutcome::End::TimedOut:
        return failure(Outcome::TimedOut, "The server module " + module + " did not finish within "
                                              + durationText(timeLimit) + " and was stopped.");
    case detail::ChildOutcome::End::OutputTooLarge:
        return failure(Outcome::BadAnswer, "The server module " + module + " answered with more than "
                                               + std::to_string(jobrun::MaxAnswerBytes) + " bytes and was stopped.");
    case detail::ChildOutcome::End::Signaled: {
        ModuleRunResult crashed = failure(
            Outcome::Crashed, withReason("The server module " + module + " crashed with " + signalText(child.signal),
                                         child.errorOutput));
        // The signal number goes into its own field as well as into the text.
        crashed.signal = child.signal;
        return crashed;
    }
    case detail::ChildOutcome::End::Exited:
        return fromExit(child, module);
    }
    // Reached only if child.end holds a value outside its enumerators.
    return failure(Outcome::BadAnswer, "The server module " + module + " ended in an unknown way.");
}

std::optional<std::filesystem::path> jobRunProgramNear(const std::filesystem::path& codeFile)
{
    static constexpr const char* program = "corvane-jobrun";
    // Candidates are tried in order and the first regular executable wins, so a helper beside the
    // code file hides any installed one.
    const std::filesystem::path folder = codeFile.parent_path();
    // Installed, the helper lies beside ReportCounterS.so in <libdir>/corvane; from the
    // executables' folder it is <prefix>/<libdir>/corvane, whatever the distribution calls libdir.
    const std::filesystem::path candidates[] = {
        folder / program,
        folder / ".." / CORVANE_INSTALL_LIBDIR_RELATIVE / "corvane" / program,
        folder / ".." / "lib" / "corvane" / program,
        folder / ".." / "lib" / program,
    };
    for (const std::filesystem::path& candidate : candidates) {
        if (isProgram(candidate))
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultJobRunProgram()
{
    Dl_info info{};
    link_map* holder = nullptr;
    // RTLD_DL_LINKMAP asks for the link_map of the object that contains this very function: the
    // shared library or the executable it was linked into.
    if (dladdr1(reinterpret_cast<void*>(&defaultJobRunProgram), &info, reinterpret_cast<void**>(&holder),
                RTLD_DL_LINKMAP)
            == 0
        || !holder)
        return std::nullopt;
    // The main program's map has no name (dladdr would give argv[0], which may be relative).
    std::error_code error;
    // A shared library's map carries its path as loaded, while the main program's is empty, so
    // /proc/self/exe supplies its absolute path.
    const std::filesystem::path codeFile = holder->l_name && holder->l_name[0] != '\0'
                                               ? std::filesystem::path(holder->l_name)
                                               : std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed read_symlink sets error and leaves nothing to search from.
    if (error || codeFile.empty())
        return std::nullopt;
    // absolute turns a relative l_name into a path whose parent_path is a real folder.
    return jobRunProgramNear(std::filesystem::absolute(codeFile, error));
}

} // namespace corvane::appserver
