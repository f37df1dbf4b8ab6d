#pragma once

#include "support/temp_dir.h"

#include "shell/app/shell_environment.h"
#include "shell/app/shell_options.h"

#include <filesystem>
#include <memory>
#include <string>

namespace corvane::test {

/// A shell installation in a temporary folder: the registry file (ClientPath,
/// ServerPath, [Classes] for the in-process application server), CorvaneC.ini,
/// CorvaneS.ini and a seeded SQLite company database DEMO, with CORVANE_REGISTRY
/// pointing at it while the object lives. The plug-in is loaded from one folder per
/// process (pluginFolder), as a host loads one copy of it.
class ShellInstallation {
public:
    /// `dateStyle`: the company's Sys001.
    explicit ShellInstallation(const std::string& dateStyle = "1");
    ~ShellInstallation();

    const std::filesystem::path& root() const { return m_dir.path(); }
    std::filesystem::path registryFile() const { return m_dir.path() / "registry.ini"; }
    std::filesystem::path dataFolder() const { return m_dir.path() / "Server" / "Data"; }
    /// A 0600 file holding the password.
    std::filesystem::path passwordFile(const std::string& password) const;
    /// Options with --user 796, the DEMO company and database, and the plug-in folder.
    shell::ShellOptions options() const;
    shell::ShellEnvironment environment() const { return shell::ShellEnvironment::load(options()); }
    /// A query on the company database DEMO, as text of the first cell ("" when none).
    std::string queryText(const std::string& sql, const std::string& parameter) const;
    void execute(const std::string& sql, const std::string& parameter) const;
    /// Points CorvaneC.ini at an application server (ComputerName, ServerPort).
    void setServer(const std::string& address, int port);
    /// CorvaneC.ini's interface code page (936 unless set).
    void setCodePage(const std::string& codePage);

    static std::filesystem::path pluginFolder();

private:
    void writeClientSettings() const;

    TempDir m_dir;
    std::string m_serverAddress;
    int m_serverPort = 0;
    std::string m_codePage = "936";
    std::unique_ptr<ScopedEnv> m_registry;
};

/// The process's QApplication (offscreen), made on first use.
void ensureApplication();

} // namespace corvane::test
