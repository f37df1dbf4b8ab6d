/*
 * Reads CorvaneS.ini below the server path to fill ServicesConfig: the database settings from the
 * ini, the given code page, and one package folder for each non-empty WorkDLLPath value.
 */
#include "shell/services/services_config.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace corvane::shell {

ServicesConfig ServicesConfig::fromServerSettings(const std::filesystem::path& serverPath, std::string uiCodePage)
{
    const auto file = serverPath / "CorvaneS.ini";
    const auto ini = platform::IniFile::load(file);
    ServicesConfig config;
    config.database = erpdb::ErpDbConfig::fromIni(ini, serverPath);
    config.uiCodePage = std::move(uiCodePage);
    for (const auto& [key, value] : ini.entries("WorkDLLPath")) {
        (void)key;
        if (value.empty())
            continue;
        // Settings written on the old platform start a folder below ServerPath with "\".
        const bool belowServer = value.front() == '\\';
        const std::string folder = platform::normalizeSeparators(value);
        // Network paths and other absolute paths are kept as they are; a relative value such as
        // "sub/pkg" becomes <serverPath>/sub/pkg, because relative_path drops any root.
        if (platform::isNetworkPath(folder) || (!belowServer && folder.front() == '/'))
            config.packageFolders.emplace_back(folder);
        else
            config.packageFolders.push_back(serverPath / std::filesystem::path(folder).relative_path());
    }
    // The default is used only when no non-empty value was found.
    if (config.packageFolders.empty())
        config.packageFolders.push_back(serverPath / "S_PKG");
    return config;
}

} // namespace corvane::shell
