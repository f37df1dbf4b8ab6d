#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::config {

/// What the client and server settings readers share: the shell's registry key, the
/// location of the settings file (per-user profile or installation folder) and the code
/// pages. Folders use "/" and end with it.
class CorvaneIni {
public:
    std::string ProfileFolder;
    /// "" or "0": one settings file for all users; anything else: one per user.
    std::string ProfileType = "0";
    std::string IniFileName;
    /// The system code page in decimal when it is 936 or 950, else "437".
    std::string SystemCodePage;
    std::string UICodePage;
    std::string DBCodePage = "936";
    /// 2 for a 950 interface; 4 for a 936 interface on a 950 system; else 0.
    std::uint8_t UIKind = 0;
    /// 2 for a 950 interface on a 936 database; 1 for a 936 interface on a 950 database; else 0.
    std::uint8_t DBKind = 0;

protected:
    CorvaneIni();

    /// Reads the folder value and "ProfileType" from the shell's registry key; the
    /// folder gets "/" separators and a final one. False when the key cannot be opened.
    bool readRegistry(std::string_view folderValueName, std::string& folder);
    /// Sets ProfileFolder and IniFileName (the per-user file when ProfileType asks for
    /// one and it exists, else the one in `folder`) and reads that file.
    platform::IniFile loadSettings(const std::string& folder, std::string_view fileName);
    /// Section "CodePage", then the kinds derived again.
    void readCodePages(const platform::IniFile& settings);
    void deriveKinds();
};

} // namespace corvane::config
