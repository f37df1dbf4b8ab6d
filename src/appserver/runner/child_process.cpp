#include "appserver/runner/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::appserver::detail {
namespace {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd); // never retried on EINTR: Linux frees the descriptor either way
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

std::string systemError(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

/// A descriptor at 3 or above, so that the child's dup2 onto 0, 1 and 2 can never
/// overwrite one end with another (a server started with its standard streams closed).
bool liftAboveStandard(FileDescriptor& fd)
{
    if (fd.get() > STDERR_FILENO)
        return true;
    const int lifted = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (lifted < 0)
        return false;
    fd = FileDescriptor(lifted);
    return true;
}

/// A pipe whose ends close on exec: a child started at the same moment by another thread
/// must not inherit them, or this child would never see the end of its input.
bool openPipe(Pipe& pipe, std::string& error)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = systemError("cannot create a pipe", errno);
        return false;
    }
    pipe.read = FileDescriptor(ends[0]);
    pipe.write = FileDescriptor(ends[1]);
    if (!liftAboveStandard(pipe.read) || !liftAboveStandard(pipe.write)) {
        error = systemError("cannot move a pipe", errno);
        return false;
    }
    return true;
}

bool setNonBlocking(const FileDescriptor& fd)
{
    const int flags = ::fcntl(fd.get(), F_GETFL);
    return flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

/// Blocks SIGPIPE in this thread while the child's input is written (a child that ends
/// without reading it must not end the server), and takes away a SIGPIPE that the writes
/// left pending before the mask is restored.
class SigpipeBlock {
public:
    SigpipeBlock()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
        m_wasPending = pending();
    }
    ~SigpipeBlock()
    {
        if (!m_wasPending && pending()) {
            const timespec now{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    static bool pending()
    {
        sigset_t set;
        return sigpending(&set) == 0 && sigismember(&set, SIGPIPE) == 1;
    }

    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

/// Appends what `fd` has now, up to `limit` bytes in `into` (the rest read and dropped
/// when `dropOverflow`, else kept so that the caller sees the limit passed). False at the
/// end of the stream or on an error.
bool readAvailable(const FileDescriptor& fd, std::string& into, std::size_t limit, bool dropOverflow)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0)
            return false;
        const auto size = static_cast<std::size_t>(got);
        if (!dropOverflow)
            into.append(buffer, size);
        else if (into.size() < limit)
            into.append(buffer, std::min(size, limit - into.size()));
        if (!dropOverflow && into.size() > limit)
            return true;
    }
}

/// A descriptor that becomes readable when the process ends. Called through syscall:
/// glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
int openPidDescriptor(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

/// Ends the child's group and reaps the child. The group is killed before the reaping: the
/// unreaped child keeps its id, so the group id cannot yet name someone else's group.
int killGroupAndReap(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL); // in case it left its group
    return waitFor(pid);
}

} // namespace

ChildOutcome runChild(const std::vector<std::string>& argv, std::string_view input, const ChildLimits& limits)
{
    ChildOutcome outcome;
    if (argv.empty()) {
        outcome.startError = "no program to start";
        return outcome;
    }
    Pipe in, out, err;
    if (!openPipe(in, outcome.startError) || !openPipe(out, outcome.startError) || !openPipe(err, outcome.startError))
        return outcome;

    SpawnSettings spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, in.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.write.get(), STDERR_FILENO);
    // Whatever else the server has open, with or without close-on-exec, stays with it.
    posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
    // The server's threads block and handle signals of their own: the child starts clean,
    // and alone in a group, so that a kill at the time limit reaches whatever it started.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    posix_spawnattr_setpgroup(&spawn.attributes, 0);
    posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    // The server's own secrets stay with it: a module has no use for the relay's password
    // or a session token (its database settings it reads as the server does).
    std::vector<char*> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("CORVANE_MAIL_PASSWORD=") && !variable.starts_with("CORVANE_SESSION_TOKEN="))
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);

    const SigpipeBlock sigpipeBlock;
    pid_t pid = -1;
    if (const int failed = posix_spawn(&pid, argv.front().c_str(), &spawn.actions, &spawn.attributes,
                                       arguments.data(), environment.data())) {
        outcome.startError = systemError(("cannot start " + argv.front()).c_str(), failed);
        return outcome;
    }
    in.read.reset();
    out.write.reset();
    err.write.reset();

    const FileDescriptor exited(openPidDescriptor(pid));
    if (!exited.isOpen() || !setNonBlocking(in.write) || !setNonBlocking(out.read) || !setNonBlocking(err.read)) {
        outcome.startError = systemError("cannot watch the child process", errno);
        killGroupAndReap(pid);
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    std::size_t written = 0;
    if (input.empty())
        in.write.reset();
    bool hasExited = false, timedOut = false, tooLarge = false;
    while (!hasExited && !tooLarge) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched[4] = {{exited.get(), POLLIN, 0}, {in.write.get(), POLLOUT, 0}, {out.read.get(), POLLIN, 0},
                             {err.read.get(), POLLIN, 0}};
        // A closed end is -1, which poll skips.
        const int ready = ::poll(watched, 4, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
        if (ready < 0 && errno != EINTR) {
            outcome.startError = systemError("cannot wait for the child process", errno);
            killGroupAndReap(pid);
            return outcome;
        }
        if (ready <= 0)
            continue;
        if (watched[1].revents != 0) {
            const ssize_t wrote = ::write(in.write.get(), input.data() + written, input.size() - written);
            if (wrote > 0)
                written += static_cast<std::size_t>(wrote);
            // All written, or the child stopped reading (EPIPE): closing our end ends its input.
            if (written == input.size() || (wrote < 0 && errno != EAGAIN && errno != EINTR))
                in.write.reset();
        }
        if (watched[2].revents != 0 && !readAvailable(out.read, outcome.output, limits.output, false))
            out.read.reset();
        tooLarge = outcome.output.size() > limits.output;
        if (watched[3].revents != 0 && !readAvailable(err.read, outcome.errorOutput, limits.errorOutput, true))
            err.read.reset();
        hasExited = watched[0].revents != 0;
    }
    if (hasExited) {
        // All it wrote is in the pipes by now; what a leftover of its group still holds open
        // is not waited for.
        if (out.read.isOpen())
            readAvailable(out.read, outcome.output, limits.output, false);
        if (err.read.isOpen())
            readAvailable(err.read, outcome.errorOutput, limits.errorOutput, true);
        tooLarge = outcome.output.size() > limits.output;
    }
    const int status = killGroupAndReap(pid);
    if (timedOut)
        outcome.end = ChildOutcome::End::TimedOut;
    else if (tooLarge)
        outcome.end = ChildOutcome::End::OutputTooLarge;
    else if (WIFSIGNALED(status)) {
        outcome.end = ChildOutcome::End::Signaled;
        outcome.signal = WTERMSIG(status);
    } else {
        outcome.end = ChildOutcome::End::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    }
    if (outcome.output.size() > limits.output)
        outcome.output.resize(limits.output);
    return outcome;
}

} // namespace corvane::appserver::detail
