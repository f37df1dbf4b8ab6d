#pragma once

#include <string>
#include <string_view>

namespace corvane::platform {

/// The exit code of every program for a command line it cannot use.
inline constexpr int ExitUsage = 2;

/// The project version the build was configured with ("9.0.0").
std::string_view projectVersion();

/// What --version prints: "corvane-erpdb 9.0.0", with the edition of a plug-in's own
/// program after it ("BanklistCE 9.0.0, edition 7.0").
std::string versionLine(std::string_view program, std::string_view edition = {});

/// The one line a program prints for an option it does not know:
/// "corvane-erpdb: unknown option --dbs (see corvane-erpdb --help)".
std::string unknownOptionLine(std::string_view program, std::string_view option);

/// True when a Qt program may open windows: DISPLAY or WAYLAND_DISPLAY is set, or
/// QT_QPA_PLATFORM chooses a platform (offscreen among them).
bool hasDisplay();

/// Why a Qt program does not start without a display, and what to run instead; with
/// `unattendedOption`, that option comes first.
std::string noDisplayLine(std::string_view program, std::string_view unattendedOption = {});

/// The file name of argv[0] ("/opt/x/BanklistCE" gives "BanklistCE").
std::string programName(const char* argv0, std::string_view fallback);

} // namespace corvane::platform
