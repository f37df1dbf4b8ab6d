#pragma once

#include <corvane/variant.h>

#include <initializer_list>
#include <memory>

namespace corvane::appserver {
class ServerConnection;
}

namespace corvane::shell {

struct ShellEnvironment;

/// The application server object that the shell's own windows (the job monitor, the
/// notices) call late-bound: the in-process object when the settings say so, else a connection
/// with the session the shell opened at login.
class AppServerLink {
public:
    /// Over a server object already made (in-process or a remote proxy).
    explicit AppServerLink(Variant server);
    ~AppServerLink();
    AppServerLink(const AppServerLink&) = delete;
    AppServerLink& operator=(const AppServerLink&) = delete;

    /// The server the environment names; raises JobSourceError saying why it cannot be
    /// reached.
    static std::shared_ptr<AppServerLink> open(const ShellEnvironment& environment);

    /// Calls a member with its one array argument; a refusal becomes JobSourceError with
    /// the server's text.
    Variant call(const char* member, std::initializer_list<Variant> arguments);

private:
    std::unique_ptr<appserver::ServerConnection> m_connection;
    Variant m_server;
};

} // namespace corvane::shell
