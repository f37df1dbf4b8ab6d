#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

/// One application server of CorvaneC.ini's [Server Information] ComputerName, a ';'
/// list of entries:
///
///     ComputerName = inprocess                 ; the server object in the plug-in's own process
///     ComputerName = 10.0.0.5;app02:2110       ; servers over the network, the first one used
///     ComputerName = [fd00::5]:2110;localhost  ; an IPv6 address in brackets
///
/// An entry without a port takes ServerPort. "127.0.0.1" without a port also means the
/// in-process server, as it always has in existing settings files; "127.0.0.1:PORT" and
/// "localhost" reach a server process on this machine.
struct ServerEntry {
    /// Host name or address as the connection dials it; an IPv6 address keeps its
    /// brackets. The entry as written for the in-process server.
    std::string address;
    int port = 0;
    /// The server object in the plug-in's own process: no network, no session.
    bool inProcess = false;
};

/// The entry that names the in-process server (compared without case).
inline constexpr std::string_view InProcessEntry = "inprocess";

/// The one rule for an entry of the list (blanks around it ignored). An entry whose port
/// is not 1 to 65535 stays whole as the address, so that reaching it fails naming it.
ServerEntry parseServerEntry(std::string_view entry, int defaultPort);

} // namespace corvane::config
