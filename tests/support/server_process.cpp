/*
 * Starts the application server with posix_spawn on an ephemeral loopback port, reads the port it
 * announces on its standard output, and stops it with SIGTERM when the object goes. stopped reaps
 * the child and clears m_pid, so after the first wait, kill, stopped and the destructor all do
 * nothing.
 */
#include "support/server_process.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::test {

ServerProcess::ServerProcess(const std::string& executable, const std::filesystem::path& settings,
                             const std::filesystem::path& errorLog)
{
    int out[2];
    // O_CLOEXEC keeps both ends out of the child, except the copy that dup2 places on its
    // descriptor 1.
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string config = settings.string();
    const char* argv[] = {executable.c_str(), "--config", config.c_str(), "--listen", "127.0.0.1:0", nullptr};
    const int failed = posix_spawn(&m_pid, executable.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        ::close(out[0]);
        m_pid = -1;
        throw std::runtime_error("cannot start " + executable);
    }
    // It prints "listening on 127.0.0.1:PORT" once it serves.
    std::string line;
    pollfd wait{out[0], POLLIN, 0};
    // Reads until a newline arrives, giving up after 30 s without data or at end of file.
    while (line.find('\n') == std::string::npos && ::poll(&wait, 1, 30000) > 0) {
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        // The child is killed and reaped before throwing, and the error log's contents are added
        // to the message.
        kill(SIGKILL);
        stopped();
        throw std::runtime_error("corvane-appserver did not start: " + line + TempDir::read(errorLog));
    }
    m_port = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        stopped();
    }
}

void ServerProcess::kill(int signal)
{
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

int ServerProcess::stopped()
{
    int status = 0;
    if (m_pid > 0)
        ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

} // namespace corvane::test
