#include "config/corvane_ini_s.h"

#include "config/setting_text.h"
#include "platform/paths.h"

namespace corvane::config {

namespace {

// A drive ("D:") or two separators ("//server/share", and on this system also an
// absolute folder) is used as written; one leading separator, or none, is relative to
// the server folder.
std::string resolvePackageFolder(const std::string& serverPath, std::string_view value)
{
    const std::string folder = platform::withTrailingSeparator(platform::normalizeSeparators(value));
    if (platform::startsWithDrive(folder) || platform::isNetworkPath(folder))
        return folder;
    if (!folder.empty() && platform::isSeparator(folder.front()))
        return serverPath + folder.substr(1);
    return serverPath + folder;
}

} // namespace

TCorvaneIniS::TCorvaneIniS()
{
    try {
        if (!readRegistry("ServerPath", ServerPath) || ServerPath.empty())
            return;
        const platform::IniFile settings = loadSettings(ServerPath, "CorvaneS.ini");
        readCodePages(settings);

        for (const auto& [key, value] : settings.entries("WorkDLLPath"))
            PackageFolders.push_back(resolvePackageFolder(ServerPath, value));
        if (PackageFolders.empty())
            PackageFolders.push_back(ServerPath + "S_PKG/");
        const std::string reports = settings.value("Reports", "Folder", "");
        ReportsFolder = resolvePackageFolder(ServerPath, reports.empty() ? std::string("Reports") : reports);

        // The stored database passwords are decoded on reading, which reports any that
        // cannot be; this module makes no use of their clear text.
        for (const char* key : {"XXXXXX", "TempPassword"})
            (void)DecodeSettingText(settings.value("DBE Setting", key, ""));
    } catch (...) {
        // an unreadable environment leaves what has been read so far
    }
}

void TCorvaneIniS::copyPackageFoldersTo(std::vector<std::string>& list) const
{
    list = PackageFolders;
}

} // namespace corvane::config
