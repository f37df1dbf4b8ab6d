#pragma once

#include "shell/app/login_service.h"
#include "shell/services/services_config.h"
#include "shell/texts/shell_texts.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::shell {

struct ShellOptions;

/// The installation cannot be used (no registry key, no server folder).
class EnvironmentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where the shell's installation is and what its settings say: the registry's
/// ClientPath and ServerPath, the interface code page of CorvaneC.ini, the services'
/// settings of CorvaneS.ini, the default database, and the folders of plug-ins and help.
struct ShellEnvironment {
    std::filesystem::path clientPath;
    std::filesystem::path serverPath;
    std::string uiCodePage;
    /// The shell's own words in the language of uiCodePage.
    ShellTexts texts;
    ServicesConfig services;
    /// Section "Application Server", key "Database" of CorvaneS.ini; "" when unset.
    std::string defaultDatabase;
    std::vector<std::filesystem::path> pluginFolders;
    std::filesystem::path helpFolder;
    /// The application server the plug-ins connect to: the first server of CorvaneC.ini's
    /// [Server Information] ComputerName (config/server_list.h). The in-process one is
    /// the server object in the plug-in's own process, which needs no session.
    std::string appServerAddress = "127.0.0.1";
    int appServerPort = 211;
    bool appServerInProcess = true;
    /// CorvaneC.ini [Server Information] RunJobs = 1: the shell runs the stored jobs of
    /// the in-process server while the user is logged in.
    bool runJobs = false;

    static ShellEnvironment load(const ShellOptions& options);
    /// The login the options ask for, without a password: the database defaults to this
    /// installation's, the company to the database.
    LoginRequest loginDefaults(const ShellOptions& options) const;
};

/// Reads a password file: the first line, without its line end. Refuses a file that
/// others may read or write, or that belongs to another user (EnvironmentError).
std::string readPasswordFile(const std::filesystem::path& file);

} // namespace corvane::shell
