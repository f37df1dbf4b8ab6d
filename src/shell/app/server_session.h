#pragma once

#include "shell/texts/shell_texts.h"

#include <string>
#include <string_view>

namespace corvane::shell {

struct ShellEnvironment;

struct ServerSessionOutcome {
    enum class Status {
        NotNeeded, ///< the in-process server: the plug-in's own process trusts itself
        Opened,    ///< the token is in the session file
        Refused,   ///< the application server refused the user or password
        Failed,    ///< not reached, or the session could not be kept
    };
    Status status = Status::NotNeeded;
    /// For the user when it did not open; "" otherwise.
    std::string message;

    bool ok() const { return status == Status::NotNeeded || status == Status::Opened; }
};

/// The session on a remote application server that the plug-in's connection needs:
/// after the shell's own login it logs in there with the same user and password and
/// writes the token (never the password) to the user's session file. The shell ends
/// that session when it exits (close).
class ServerSession {
public:
    explicit ServerSession(const ShellEnvironment& environment);
    /// Closes the session.
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    /// False for the in-process server.
    bool isRemote() const;
    /// "address:port", as the session file names the server.
    std::string serverKey() const;
    ServerSessionOutcome open(const std::string& user, const std::string& password);
    /// Logs the session opened last out of the server; nothing when none is open. A
    /// server that cannot be reached is left alone (the session then ends by expiry).
    void close();

private:
    /// A message about the server in the texts' language: %1 the server, %2 the reason.
    std::string serverMessage(std::string_view key, const char* simplified, const std::string& server,
                              const char* reason) const;

    std::string m_address;
    int m_port = 0;
    ShellTexts m_texts;
    bool m_remote = false;
    std::string m_token;
};

} // namespace corvane::shell
