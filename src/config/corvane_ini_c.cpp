/*
 * Builds the client settings. It reads the registry folder and loads the client settings file
 * through the shared base, then turns [Server Information] ComputerName into two things: the list
 * of server entries and the two-dimensional array of addresses and ports. serverList asks
 * serverPort for a port only when at least one name is left. serverArray is built from ServerList,
 * so the list must be filled first.
 */
#include "config/corvane_ini_c.h"

#include "platform/text.h"

#include <limits>
#include <vector>

namespace corvane::config {

namespace {

constexpr int DefaultServerPort = 211;

// A missing key gives 211, and so does text that does not parse or that falls outside int. Any
// other int, 0 and negatives included, is returned as written, because the range check here only
// guards the conversion.
int serverPort(const platform::IniFile& settings)
{
    const auto text = settings.value("Server Information", "ServerPort");
    if (!text)
        return DefaultServerPort;
    const auto port = platform::parseDecimal(platform::trimmedControls(*text));
    if (!port || *port < std::numeric_limits<int>::min() || *port > std::numeric_limits<int>::max())
        return DefaultServerPort;
    return static_cast<int>(*port);
}

std::vector<ServerEntry> serverList(const platform::IniFile& settings)
{
    std::string names(platform::trimmedControls(settings.value("Server Information", "ComputerName", "127.0.0.1")));
    // Only one trailing ';' is dropped, so "a;b;" gives two entries and "a;;b" gives three, the
    // middle one empty.
    if (!names.empty() && names.back() == ';')
        names.pop_back();
    if (names.empty())
        return {};
    // every entry between the separators, an empty one included
    const int port = serverPort(settings);
    std::vector<ServerEntry> servers;
    for (const std::string& entry : platform::split(names, ';'))
        servers.push_back(parseServerEntry(entry, port));
    return servers;
}

Variant serverArray(const std::vector<ServerEntry>& servers)
{
    if (servers.empty())
        return {};
    // Both bounds are inclusive, so three servers give [0..1, 0..2]; the first index picks address
    // or port.
    Variant array = Variant::array({{0, 1}, {0, static_cast<std::int32_t>(servers.size()) - 1}});
    for (std::size_t i = 0; i < servers.size(); ++i) {
        array.at(0, static_cast<std::int32_t>(i)) = Variant(servers[i].address);
        array.at(1, static_cast<std::int32_t>(i)) = Variant(servers[i].port);
    }
    return array;
}

} // namespace

TCorvaneIniC::TCorvaneIniC()
{
    try {
        if (!readRegistry("ClientPath", ClientPath) || ClientPath.empty())
            return;
        const platform::IniFile settings = loadSettings(ClientPath, "CorvaneC.ini");
        readCodePages(settings);
        ServerList = serverList(settings);
        Servers = serverArray(ServerList);
        RunJobs = platform::trimmedControls(settings.value("Server Information", "RunJobs", "0")) == "1";
    } catch (...) {
        // an unreadable environment leaves what has been read so far
    }
}

} // namespace corvane::config
