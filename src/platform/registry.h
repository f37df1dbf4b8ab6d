#pragma once

#include "ini_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::platform {

/// The machine-wide registry, read-only: an INI file whose sections are key paths
/// ("[Software\KWT\Corvane]"), at $CORVANE_REGISTRY, else /etc/corvane/registry.ini.
/// The file is read again on every open, so a change takes effect at the next use.
std::filesystem::path registryFilePath();

class RegistryKey {
public:
    /// The key's section, or nullopt when the file or the key does not exist.
    /// Key paths compare without case and with "/" and "\" alike.
    static std::optional<RegistryKey> open(std::string_view keyPath);

    std::optional<std::string> readString(std::string_view valueName) const;
    std::vector<IniFile::Entry> values() const { return m_values; }

private:
    std::vector<IniFile::Entry> m_values;
};

/// The machine-wide key of the client shell's installation folders.
inline constexpr std::string_view CorvaneKeyPath = "Software\\KWT\\Corvane";

} // namespace corvane::platform
