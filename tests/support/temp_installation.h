#pragma once

// A temporary installation: a registry file naming client and server folders below a
// fresh temporary folder, with CORVANE_REGISTRY pointing at it.

#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

class TempInstallation {
public:
    /// ClientPath = <tmp>/client/, ServerPath = <tmp>/server/.
    TempInstallation() : m_registry("CORVANE_REGISTRY", (m_dir.path() / "registry.ini").string())
    {
        setRegistry({"ClientPath=" + clientFolder(), "ServerPath=" + serverFolder()});
    }

    /// Rewrites the shell's registry key with these "Name=value" lines.
    void setRegistry(const std::vector<std::string>& values) const
    {
        std::string text = "[Software\\KWT\\Corvane]\n";
        for (const auto& line : values)
            text += line + "\n";
        m_dir.write("registry.ini", text);
    }

    const TempDir& dir() const { return m_dir; }
    std::string clientFolder() const { return m_dir.folder() + "client/"; }
    std::string serverFolder() const { return m_dir.folder() + "server/"; }

    /// The files of a folder whose names start with a prefix.
    static std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder,
                                                                const std::string& prefix)
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        }
        return found;
    }

private:
    TempDir m_dir;
    ScopedEnv m_registry;
};

} // namespace corvane::test
