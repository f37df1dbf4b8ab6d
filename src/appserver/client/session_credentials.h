#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvane::appserver {

/// The session file cannot be used: readable by others, not the user's, unreadable.
class CredentialsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where the client end finds the session token the application server handed out at
/// login. The shell writes it at login; the token, not the password, is kept.
///
/// $CORVANE_SESSION_TOKEN holds a token directly. Otherwise the per-user session file,
/// $CORVANE_SESSION_FILE, else $XDG_RUNTIME_DIR/corvane/session, else
/// ~/.config/corvane/session, mode 0600 in a folder of mode 0700:
///
///     [Session]                  ; any server
///     User = 796
///     Token = 3f9c...            ; 64 hex digits
///     [Session 10.0.0.5:211]     ; this server only (looked at first)
///     User = 796
///     Token = 81a0...
///
/// A file that others can read or write, or that belongs to another user, is refused.
class SessionCredentials {
public:
    static constexpr const char* TokenVariable = "CORVANE_SESSION_TOKEN";
    static constexpr const char* FileVariable = "CORVANE_SESSION_FILE";

    static std::filesystem::path defaultFile();
    /// The token for a server, or nullopt when there is none. Raises CredentialsError.
    static std::optional<std::string> token(const std::string& address, int port,
                                            const std::filesystem::path& file = defaultFile());
    /// Writes (or replaces) one section, keeping the others; serverKey "" is the
    /// section for any server, else "address:port". The file is replaced atomically
    /// and never exists with a wider mode than 0600. Raises CredentialsError.
    static void write(const std::filesystem::path& file, const std::string& user, const std::string& token,
                      const std::string& serverKey = "");
    /// A token is 64 lower-case hex digits.
    static bool isToken(const std::string& text);
};

} // namespace corvane::appserver
