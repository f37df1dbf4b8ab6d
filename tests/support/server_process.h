#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace corvane::test {

/// A corvane-appserver process on a free loopback port, started with a settings file;
/// its standard error goes to `errorLog`. Stopped with SIGTERM at the end.
class ServerProcess {
public:
    ServerProcess(const std::string& executable, const std::filesystem::path& settings,
                  const std::filesystem::path& errorLog);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    void kill(int signal);
    /// Waits for the process; its wait status.
    int stopped();

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace corvane::test
