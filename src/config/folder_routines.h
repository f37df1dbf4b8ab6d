#pragma once

#include <string>

namespace corvane::config {

/// The user's temporary folder, ending with "/".
std::string TempFolder();
/// Registry value "ClientPath" of the shell's key, else "ServerPath"; "" when neither is
/// set. Separators are given as "/".
std::string InstallFolder();

} // namespace corvane::config
