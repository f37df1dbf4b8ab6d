#pragma once

#include <corvane/variant.h>

namespace corvane::appserver {
class ServerConnection;
}

namespace corvane::module {

/// Closes the connection and opens it again: the server object created by its class
/// name when the connection is in-process, the remote server otherwise. The server
/// object, Empty when the connection did not open; raises what creating or opening raised.
Variant openAppServer(appserver::ServerConnection& connection);

} // namespace corvane::module
