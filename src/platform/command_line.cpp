/*
 * Builds the one-line texts that the command-line programs print for their version, for an unknown
 * option and for a missing display, and takes a program's name from argv[0].
 */
#include "platform/command_line.h"

#include <cstdlib>

namespace corvane::platform {

namespace {

bool isSet(const char* name)
{
    // An empty value counts as unset, so "DISPLAY=" does not pass for a display.
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::string_view projectVersion()
{
    return CORVANE_PROJECT_VERSION;
}

std::string versionLine(std::string_view program, std::string_view edition)
{
    std::string line = std::string(program) + " " + std::string(projectVersion());
    if (!edition.empty())
        line += ", edition " + std::string(edition);
    return line;
}

std::string unknownOptionLine(std::string_view program, std::string_view option)
{
    return std::string(program) + ": unknown option " + std::string(option) + " (see " + std::string(program)
           + " --help)";
}

bool hasDisplay()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

std::string noDisplayLine(std::string_view program, std::string_view unattendedOption)
{
    std::string line = std::string(program) + ": no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it with ";
    if (!unattendedOption.empty())
        line += std::string(unattendedOption) + ", or with ";
    return line + "QT_QPA_PLATFORM=offscreen to draw without a screen";
}

std::string programName(const char* argv0, std::string_view fallback)
{
    // A null or empty argv[0] uses the fallback; "tool" without a slash is returned whole, and
    // "/a/b/" gives "".
    const std::string_view path = argv0 && *argv0 ? std::string_view(argv0) : fallback;
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace corvane::platform
