#pragma once

#include <string>

namespace corvane::platform {

std::string computerName();          ///< gethostname
std::string loginName();             ///< the login user's name ("" when unknown)
/// $TMPDIR, else /tmp, ending with "/".
std::string tempFolder();
/// The user's own folder for a program's state: $XDG_STATE_HOME, else $HOME/.local/state,
/// ending with "/"; "" when neither is set.
std::string userStateFolder();
/// The folder of the running program (/proc/self/exe), ending with "/".
std::string runningProgramFolder();
/// The full path of the shared object or program that holds `address` (dladdr).
std::string moduleFilePath(const void* address);

/// The system ANSI code page from the locale (LC_ALL, LC_CTYPE, LANG): zh_CN, zh_SG
/// give 936; zh_TW, zh_HK, zh_MO give 950; anything else 437. CORVANE_CODEPAGE overrides.
int systemCodePage();
/// The locale's date separator, "/" when its date format has none.
char dateSeparator();

} // namespace corvane::platform
