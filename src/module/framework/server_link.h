#pragma once

#include <corvane/variant.h>

#include <optional>
#include <string>

namespace corvane::appserver {
class ServerConnection;
}

namespace corvane::module {

/// The address the form's connection uses: "127.0.0.1" is the server object in this
/// process, anything else a server reached over the network.
inline constexpr const char* LocalServerAddress = "127.0.0.1";

struct ServerAddress {
    std::string address;
    int port = 0;
};

/// The first server of the client settings' list ([0, i] address, [1, i] port).
std::optional<ServerAddress> firstServer(const Variant& servers);

/// Closes the connection and opens it again: the server object created by its class
/// name for the local address, the remote server otherwise. The server object, Empty
/// when the connection did not open; raises what creating or opening raised.
Variant openAppServer(appserver::ServerConnection& connection);

} // namespace corvane::module
