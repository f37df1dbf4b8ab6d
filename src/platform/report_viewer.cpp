/*
 * Finds a viewer program on the PATH and starts it on a file without waiting for it. startViewer
 * forks an intermediate child that spawns the viewer and exits at once; the caller waits only for
 * that child, so the viewer is left running on its own and is never waited for by this process.
 */
#include "platform/report_viewer.h"

#include "platform/text.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that the viewer inherits this process's environment.
extern char** environ;

namespace corvane::platform {

namespace {

std::optional<std::filesystem::path> onPath(const std::string& program)
{
    // A name with a "/" is checked where it stands, not searched on the PATH.
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? std::optional<std::filesystem::path>(program) : std::nullopt;
    const char* path = std::getenv("PATH");
    for (const std::string& folder : split(path ? path : "/usr/bin:/bin", ':')) {
        // An empty PATH entry means the current folder, as in the shell.
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> reportViewer()
{
    const char* chosen = std::getenv("CORVANE_REPORT_VIEWER");
    return onPath(chosen && *chosen ? chosen : "xdg-open");
}

bool startViewer(const std::filesystem::path& viewer, const std::filesystem::path& file)
{
    // The viewer gets the file as its one argument, never through a shell; a child in
    // between lets it run on after us without leaving a zombie behind.
    const std::string program = viewer.string();
    const std::string argument = file.string();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
        pid_t viewerPid = 0;
        // posix_spawn takes the path as given rather than searching; zero means the viewer was
        // started, not that it went on to open the file.
        const int started = posix_spawn(&viewerPid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        // _exit skips the atexit handlers and the stdio buffers copied from the parent.
        _exit(started == 0 ? 0 : 1);
    }
    int status = 0;
    // Retried when a signal interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True only when the intermediate child exited with 0, which it does exactly when posix_spawn
    // succeeded.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace corvane::platform
