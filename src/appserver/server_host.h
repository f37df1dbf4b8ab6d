#pragma once

#include "appserver/server_context.h"

#include <chrono>
#include <memory>
#include <string>

namespace grpc {
class Server;
}

namespace corvane::appserver {

class AppService;

/// A running gRPC server of the application server: the service, the standard health
/// service, worker threads as the settings say, TLS when they name a certificate.
class ServerHost {
public:
    /// Starts listening on "host:port" (port 0: any free port); raises
    /// std::runtime_error when it cannot (address in use, unreadable certificate).
    ServerHost(std::shared_ptr<ServerContext> context, const std::string& listen);
    /// Stops at once, as shutdown(0).
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    int port() const { return m_port; }
    /// Reports NOT_SERVING, lets running calls finish within `grace`, then cancels the rest.
    void shutdown(std::chrono::milliseconds grace);
    /// Blocks until the server has shut down.
    void wait();

private:
    std::shared_ptr<ServerContext> m_context;
    std::unique_ptr<AppService> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
    bool m_stopped = false;
};

/// "host:port" split at the last colon ("[::1]:211" keeps its brackets); the port
/// defaults to 211. Raises std::invalid_argument for a port that is not 0 to 65535.
std::pair<std::string, int> splitListenAddress(const std::string& listen);

} // namespace corvane::appserver
