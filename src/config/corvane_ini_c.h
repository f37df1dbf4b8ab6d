#pragma once

#include "config/corvane_ini.h"
#include "config/server_list.h"

#include <corvane/variant.h>

#include <vector>

namespace corvane::config {

/// The client settings: registry "ClientPath" and "CorvaneC.ini", read once when created.
/// A missing registry key or an empty ClientPath leaves the defaults and no servers.
class TCorvaneIniC : public CorvaneIni {
public:
    TCorvaneIniC();

    /// Ends with "/"; "" when not set.
    std::string ClientPath;
    /// Application servers: a two-dimensional array [0..1, 0..n-1], [0, i] the address
    /// (text) and [1, i] the port (integer); Empty when there are none.
    Variant Servers;
    /// The same servers, each also saying whether it is the in-process one
    /// (server_list.h); the clients use the first.
    std::vector<ServerEntry> ServerList;
    /// [Server Information] RunJobs = 1: the shell runs the in-process server's stored
    /// jobs while a user is logged in (a workstation without a server of its own).
    bool RunJobs = false;
};

} // namespace corvane::config
