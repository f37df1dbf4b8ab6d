/*
 * Sets a CorvaneIni's code pages and the location of its settings file. readRegistry gives the
 * base folder and profile type, and loadSettings loads the file from a per-user profile folder or
 * else the base folder. Each change to the code pages is followed by deriveKinds.
 */
#include "config/corvane_ini.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "platform/unicode.h"

namespace corvane::config {

namespace {

// A profile folder name holds at most this many characters of the login name.
constexpr std::size_t MaxProfileNameLength = 31;

} // namespace

CorvaneIni::CorvaneIni()
{
    const int codePage = platform::systemCodePage();
    // Only 936 and 950 are kept; any other system code page is treated as 437.
    SystemCodePage = codePage == 936 || codePage == 950 ? std::to_string(codePage) : "437";
    UICodePage = SystemCodePage;
    deriveKinds();
}

bool CorvaneIni::readRegistry(std::string_view folderValueName, std::string& folder)
{
    const auto key = platform::RegistryKey::open(platform::CorvaneKeyPath);
    if (!key)
        return false;
    folder = platform::withTrailingSeparator(platform::normalizeSeparators(key->readString(folderValueName).value_or("")));
    if (auto type = key->readString("ProfileType"))
        ProfileType = std::move(*type);
    return true;
}

platform::IniFile CorvaneIni::loadSettings(const std::string& folder, std::string_view fileName)
{
    ProfileFolder = folder;
    if (!ProfileType.empty() && ProfileType != "0") {
        ProfileFolder = folder + "Profile/" +
                        std::string(platform::utf8Prefix(platform::loginName(), MaxProfileNameLength)) + "/";
    }
    // Settings files copied from the old system may differ in letter case.
    auto file = platform::findFileNoCase(ProfileFolder, fileName);
    // When the per-user folder lacks the file, the base folder is searched instead. IniFileName
    // names a path there even when neither folder holds the file.
    if (!file && ProfileFolder != folder) {
        ProfileFolder = folder;
        file = platform::findFileNoCase(ProfileFolder, fileName);
    }
    IniFileName = file ? file->string() : ProfileFolder + std::string(fileName);
    return file ? platform::IniFile::load(*file) : platform::IniFile();
}

void CorvaneIni::readCodePages(const platform::IniFile& settings)
{
    UICodePage = settings.value("CodePage", "UICodePage", SystemCodePage);
    DBCodePage = settings.value("CodePage", "DBCodePage", "936");
    deriveKinds();
}

void CorvaneIni::deriveKinds()
{
    // For example, UI 936 on a 950 system gives UIKind 4. UI 950 with DB 936 gives DBKind 2, UI
    // 936 with DB 950 gives 1, and other pairs give 0.
    UIKind = UICodePage == "950" ? 2 : UICodePage == "936" && SystemCodePage == "950" ? 4 : 0;
    DBKind = UICodePage == "950" && DBCodePage == "936" ? 2 : UICodePage == "936" && DBCodePage == "950" ? 1 : 0;
}

} // namespace corvane::config
