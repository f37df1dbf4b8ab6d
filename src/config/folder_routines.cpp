/*
 * Finds the user's temporary folder and the installation folder recorded in the shell's registry
 * key.
 */
#include "config/folder_routines.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace corvane::config {

std::string TempFolder()
{
    return platform::tempFolder();
}

// ClientPath wins, and an empty one falls back to ServerPath. No final "/" is added, and any
// registry failure gives "".
std::string InstallFolder()
{
    try {
        const auto key = platform::RegistryKey::open(platform::CorvaneKeyPath);
        if (!key)
            return {};
        std::string folder = key->readString("ClientPath").value_or("");
        if (folder.empty())
            folder = key->readString("ServerPath").value_or("");
        return platform::normalizeSeparators(folder);
    } catch (...) {
        return {};
    }
}

} // namespace corvane::config
