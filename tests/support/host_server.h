#pragma once

#include "support/server_process.h"
#include "support/temp_dir.h"

#include <memory>
#include <string>

namespace corvane::test {

class TestHost;

/// A corvane-appserver process serving the test host's installation, the host's client
/// settings pointing at it (by "localhost": 127.0.0.1 means the in-process server), and
/// a session of user 796 in $CORVANE_SESSION_TOKEN. `extraSettings` is appended to the
/// server's CorvaneS.ini first (e.g. "[Job Runner]\nEnabled = 0\n").
class HostServer {
public:
    explicit HostServer(TestHost& host, const std::string& extraSettings = "");
    int port() const { return m_process->port(); }

private:
    std::unique_ptr<ServerProcess> m_process;
    std::unique_ptr<ScopedEnv> m_session;
};

} // namespace corvane::test
