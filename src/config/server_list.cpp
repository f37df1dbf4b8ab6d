/*
 * Splits one ComputerName entry into host, port and the in-process flag. When there is no port
 * part it uses the default port, and when the port part cannot be used it keeps the whole entry as
 * the address.
 */
#include "config/server_list.h"

#include "platform/text.h"

namespace corvane::config {

namespace {

constexpr std::string_view LegacyInProcessAddress = "127.0.0.1";

/// "2110" as a port; 0 for anything that is not 1 to 65535.
int portNumber(std::string_view text)
{
    const auto port = platform::parseDecimal(text);
    // The sign tests apply after parseDecimal succeeds, so "+80" and "-1" give 0 whether or not
    // parseDecimal accepts a sign.
    return port && *port >= 1 && *port <= 65535 && text.front() != '+' && text.front() != '-' ? static_cast<int>(*port)
                                                                                            : 0;
}

} // namespace

ServerEntry parseServerEntry(std::string_view entry, int defaultPort)
{
    const std::string_view text = platform::trimmedControls(entry);
    if (platform::equalsNoCase(text, InProcessEntry) || text == LegacyInProcessAddress)
        return {std::string(text), defaultPort, true};
    std::string_view host = text;
    std::string_view port;
    if (text.starts_with('[')) {
        // "[v6]" or "[v6]:port"
        const auto close = text.find(']');
        // A bracketed entry splits only when "]" ends the text or is followed by ":". So
        // "[fd00::5]:2110" gives host "[fd00::5]" and port "2110", while anything else after "]"
        // keeps the entry whole.
        if (close != std::string_view::npos && (close + 1 == text.size() || text[close + 1] == ':')) {
            host = text.substr(0, close + 1);
            port = close + 1 == text.size() ? std::string_view() : text.substr(close + 2);
        }
    } else if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos)
            return {"[" + std::string(text) + "]", defaultPort, false}; // an IPv6 address without a port
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host == text)
        return {std::string(text), defaultPort, false};
    // "app02:" has an empty port and takes the default; "app02:99999" and ":2110" stay whole.
    const int number = port.empty() ? defaultPort : portNumber(port);
    if (number == 0 || host.empty())
        return {std::string(text), defaultPort, false};
    return {std::string(host), number, false};
}

} // namespace corvane::config
