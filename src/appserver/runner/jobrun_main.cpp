// corvane-jobrun MODULE_FILE: runs one server module for the job runner, in a process of
// its own so that a module that crashes or hangs takes only this process down. Reads the
// run array from standard input, writes the answer (jobrun_protocol.h) to standard output.
#include "appserver/runner/jobrun_protocol.h"

#include "platform/command_line.h"
#include "platform/library.h"
#include "platform/unicode.h"

#include <corvane/server_module.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace corvane;
namespace jobrun = corvane::appserver::jobrun;

int fail(jobrun::ExitCode code, const std::string& why)
{
    std::fprintf(stderr, "corvane-jobrun: %s\n", why.c_str());
    return code;
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

/// Standard input up to the limit; nullopt when it holds more or cannot be read.
std::optional<std::string> readInput(std::size_t limit)
{
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return input;
        input.append(buffer, static_cast<std::size_t>(got));
        if (input.size() > limit)
            return std::nullopt;
    }
}

constexpr const char* Program = "corvane-jobrun";

constexpr const char* Usage = "usage: corvane-jobrun MODULE_FILE (the run array on standard input)\n"
                              "       corvane-jobrun --help | --version\n"
                              "The application server's job runner starts it for each run; it is not run by hand.\n";

int run(int argc, char** argv, int answerFd)
{
    if (argc != 2)
        return fail(jobrun::BadInput, "give the module file alone (see corvane-jobrun --help)");
    const std::string moduleFile = argv[1];

    const std::optional<std::string> input = readInput(jobrun::InputLimits.maxBytes);
    if (!input)
        return fail(jobrun::BadInput, "the run array on standard input is unreadable or larger than "
                                          + std::to_string(jobrun::InputLimits.maxBytes) + " bytes");
    Variant runArray;
    try {
        runArray = variantFromJson(*input, jobrun::InputLimits);
    } catch (const VariantCodecError& bad) {
        return fail(jobrun::BadInput, std::string("the run array is not valid: ") + bad.what());
    }

    const std::optional<platform::Library> library = platform::Library::loadFile(moduleFile);
    if (!library)
        return fail(jobrun::CannotLoad, platform::Library::lastError());
    const auto getController = reinterpret_cast<GetSvrControllerFunction>(library->symbol(GetSvrControllerSymbol));
    if (!getController)
        return fail(jobrun::NoExport, std::string("the module has no ") + GetSvrControllerSymbol);
    ServerModuleController* controller = getController();
    if (!controller)
        return fail(jobrun::NoExport, std::string(GetSvrControllerSymbol) + " gave no controller");

    jobrun::Answer answer;
    std::u16string error;
    try {
        answer.result = controller->Run(runArray, error);
        answer.error = platform::utf16ToUtf8(error);
    } catch (const std::exception& raised) {
        // Run must not raise; one that does has failed with what it said.
        answer.result = -1;
        answer.error = raised.what();
    } catch (...) {
        answer.result = -1;
        answer.error = "the module's Run raised an exception";
    }
    std::u16string message;
    controller->GetLastMessage(message);
    answer.message = platform::utf16ToUtf8(message);
    controller->Release();

    if (!writeAll(answerFd, jobrun::encodeAnswer(answer)))
        return fail(jobrun::InternalError, "cannot write the answer");
    // Answered: whatever the module's static destructors do at unloading no longer
    // changes the run's outcome.
    std::fflush(nullptr);
    std::_Exit(jobrun::Answered);
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before anything else: these need no server above it.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return jobrun::Answered;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(platform::versionLine(Program).c_str());
        return jobrun::Answered;
    }
    if (argc >= 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "%s\n", platform::unknownOptionLine(Program, argv[1]).c_str());
        return jobrun::BadInput;
    }
    try {
        // A run whose server died is the next server's to run again: this one must not go
        // on beside it. (Started by a server that is already gone: stop at once.)
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() == 1)
            return fail(jobrun::InternalError, "the server that started this run is gone");
        // The answer keeps standard output to itself: what the module prints goes to
        // standard error with the rest of its diagnostics.
        const int answerFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            return fail(jobrun::InternalError, "cannot set up standard output");
        return run(argc, argv, answerFd);
    } catch (const std::exception& unexpected) {
        return fail(jobrun::InternalError, unexpected.what());
    } catch (...) {
        return fail(jobrun::InternalError, "unexpected failure");
    }
}
