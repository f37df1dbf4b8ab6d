#pragma once

#include "appserver/client/data_set.h"

#include <corvane/variant.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::appserver {

struct RemoteChannel;

/// The connection could not be opened, or the data set could not be read.
class ConnectionError : public std::runtime_error {
public:
    /// What went wrong, for callers that act on it rather than show it.
    enum class Reason { Other, Unreachable, Refused };

    explicit ConnectionError(const std::string& message, Reason reason = Reason::Other)
        : std::runtime_error(message), m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

struct ConnectionOptions {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds callTimeout{60000};
    std::size_t maxMessageBytes = 4u << 20;
    /// PEM file of the certificates that may sign the server's; TLS when set.
    std::filesystem::path tlsRootCertificates;
    /// The name the server's certificate must carry, when it is not the address.
    std::string tlsServerName;
    /// The session token; when unset it comes from SessionCredentials.
    std::optional<std::string> token;
    /// Where SessionCredentials looks; empty: its default file.
    std::filesystem::path credentialsFile;

    /// Section "Server Information" of the client settings (CorvaneC.ini in the
    /// registry's ClientPath): TlsRootCertificates, TlsServerName, ConnectTimeoutMs,
    /// CallTimeoutMs. Missing settings keep the defaults above.
    static ConnectionOptions fromClientSettings();
};

/// What login hands out: the token for the session file.
struct LoginResult {
    std::string token;
    std::int64_t expiresAt = 0;
};

/// The module's connection to the application server: an address, a port and a server
/// name ("ReportCounterS.dmReportCounter"). Opening reaches the server over gRPC,
/// checks that it serves and that the session token is valid; the server is then an
/// automation object whose calls go over the connection. For the in-process server
/// (inProcess(), as the client settings' server list says) the module creates the
/// server object in its own process instead and hands it over with setAppServer; the
/// data-set read then asks that object.
class ServerConnection {
public:
    explicit ServerConnection(ConnectionOptions options = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    const std::string& address() const { return m_address; }
    void setAddress(std::string address) { m_address = std::move(address); }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    const std::string& serverName() const { return m_serverName; }
    void setServerName(std::string name) { m_serverName = std::move(name); }
    /// Whether the module uses the server object in its own process rather than opening
    /// the connection; true until the client settings name a server.
    bool inProcess() const { return m_inProcess; }
    void setInProcess(bool inProcess) { m_inProcess = inProcess; }

    /// Opens the connection (closing an open one first); raises ConnectionError saying
    /// why: server unreachable, not serving, not logged in, session expired.
    void open();
    void close();
    bool isOpen() const { return m_channel != nullptr; }
    /// The user the session belongs to (after open).
    const std::string& userId() const { return m_userId; }

    /// An in-process server object (inProcess()); Empty forgets it.
    void setAppServer(Variant localServer) { m_localServer = std::move(localServer); }
    /// The in-process object when one was set, else the remote one of the open
    /// connection, else Empty.
    Variant appServer() const;

    /// The rows of a provider ("pvdConSave") as the server has them now. Raises
    /// ConnectionError when there is no server, DispatchError when it refuses.
    DataSet readDataSet(std::string_view provider);

    /// Logs in with user and password; the shell writes the token to the session file
    /// (SessionCredentials::write). Raises ConnectionError, naming a wrong password as such.
    static LoginResult login(const std::string& address, int port, const std::string& user, const std::string& password,
                             const ConnectionOptions& options = {});
    /// Ends the session of a token on the server (its token is refused from then on).
    /// Raises ConnectionError when the server cannot be reached or refuses the token.
    static void logout(const std::string& address, int port, const std::string& token,
                       const ConnectionOptions& options = {});

private:
    ConnectionOptions m_options;
    std::string m_address = "127.0.0.1";
    int m_port = 211;
    bool m_inProcess = true;
    std::string m_serverName;
    std::string m_userId;
    Variant m_localServer;
    std::shared_ptr<RemoteChannel> m_channel;
    Variant m_remoteServer; ///< one proxy per opened connection
};

} // namespace corvane::appserver
