/*
 * Builds the ShellEnvironment in a fixed order. The registry key must exist and ServerPath must be
 * set; then the texts load from language folders under the client path, the services settings from
 * the server path, and the default database from CorvaneS.ini. Plug-in and help folders follow,
 * and last the first configured application server. readPasswordFile reads a password only from a
 * file that belongs to the current user and that nobody else can read or write.
 */
#include "shell/app/shell_environment.h"

#include "shell/app/shell_options.h"

#include "config/corvane_ini_c.h"
#include "config/corvane_ini_s.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/system_info.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::shell {

namespace {

// The help folder when none is given: next to the client installation, then installed
// data, then the source tree's (a build run from its tree).
std::filesystem::path defaultHelpFolder(const std::filesystem::path& clientPath)
{
    // The candidates are tried in order and the first existing directory wins. An empty path, from
    // a macro defined empty, is skipped.
    const std::vector<std::filesystem::path> candidates = {
        clientPath / "help",
        std::filesystem::path(CORVANE_INSTALL_HELP_DIR),
        std::filesystem::path(CORVANE_SOURCE_HELP_DIR),
    };
    for (const auto& folder : candidates) {
        // The error_code overload makes an unreadable path count as not a directory instead of
        // throwing.
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_directory(folder, error))
            return folder;
    }
    // When no candidate exists, the result is still clientPath/help, even though that folder is
    // missing.
    return clientPath / "help";
}

// The folders of language files, as the plug-in has them: the client installation's,
// then installed data, then the built tree's (a build run from its tree).
std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& clientPath)
{
    // An empty client path gives an empty first entry instead of a relative "MultiLanguage". No
    // entry is checked for existence here.
    return {clientPath.empty() ? std::filesystem::path() : clientPath / "MultiLanguage",
            std::filesystem::path(CORVANE_INSTALL_LANGUAGE_DIR), std::filesystem::path(CORVANE_BUILD_LANGUAGE_DIR)};
}

} // namespace

LoginRequest ShellEnvironment::loginDefaults(const ShellOptions& options) const
{
    LoginRequest login;
    login.user = options.user;
    // With no --database and no --company, both take defaultDatabase; with --database demo alone,
    // the company is demo too.
    login.database = options.database.empty() ? defaultDatabase : options.database;
    login.company = options.company.empty() ? login.database : options.company;
    return login;
}

ShellEnvironment ShellEnvironment::load(const ShellOptions& options)
{
    // The registry is checked before any settings are read, so a missing key gets a message that
    // names the registry file and CORVANE_REGISTRY.
    if (!platform::RegistryKey::open(platform::CorvaneKeyPath))
        throw EnvironmentError("the registry file " + platform::registryFilePath().string() + " has no key "
                               + std::string(platform::CorvaneKeyPath)
                               + "; set CORVANE_REGISTRY to the installation's registry file");
    const config::TCorvaneIniC client;
    const config::TCorvaneIniS server;
    // ServerPath is required because CorvaneS.ini and the services settings are both resolved
    // under it.
    if (server.ServerPath.empty())
        throw EnvironmentError("the registry key " + std::string(platform::CorvaneKeyPath)
                               + " has no ServerPath: the shell cannot find CorvaneS.ini and the ERP database");
    ShellEnvironment environment;
    environment.clientPath = client.ClientPath;
    environment.serverPath = server.ServerPath;
    environment.uiCodePage = client.UICodePage;
    // The texts need clientPath for their language folders, so they are loaded after it is set.
    environment.texts = ShellTexts::forCodePage(environment.uiCodePage, languageFolders(environment.clientPath));
    environment.runJobs = client.RunJobs;
    try {
        environment.services = ServicesConfig::fromServerSettings(environment.serverPath, client.UICodePage);
    } catch (const std::exception& error) {
        // Any failure in the services settings is rewrapped, so load raises only EnvironmentError
        // for an installation it cannot use.
        throw EnvironmentError(std::string("the server settings cannot be used: ") + error.what());
    }
    const auto settings = platform::IniFile::load(environment.serverPath / "CorvaneS.ini");
    environment.defaultDatabase = settings.value("Application Server", "Database", "");
    // Folders from the command line come first and the client path is appended last, so they are
    // searched before the installation's.
    environment.pluginFolders = options.pluginFolders;
    if (!environment.clientPath.empty())
        environment.pluginFolders.push_back(environment.clientPath);
    // A --help-dir is taken as given, without checking that it exists.
    environment.helpFolder = options.helpFolder ? *options.helpFolder : defaultHelpFolder(environment.clientPath);
    // The plug-in's connection takes the first server; so does its session.
    if (!client.ServerList.empty()) {
        const config::ServerEntry& server = client.ServerList.front();
        environment.appServerAddress = server.address;
        environment.appServerPort = server.port;
        environment.appServerInProcess = server.inProcess;
    }
    return environment;
}

std::string readPasswordFile(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        throw EnvironmentError("the password file " + file.string() + " cannot be read");
    // Any group or other permission bit refuses the file, as does an owner other than the real
    // user. Mode 0640 fails on its group read bit; mode 0600 passes.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 || status.st_uid != ::getuid())
        throw EnvironmentError("the password file " + file.string()
                               + " may be read by others or belongs to another user; make it yours with mode 0600");
    std::ifstream in(file);
    std::string password;
    // A file with no characters fails here. A first line that is empty passes and gives an empty
    // password.
    if (!in || !std::getline(in, password))
        throw EnvironmentError("the password file " + file.string() + " is empty or cannot be read");
    // A trailing carriage return is removed, so a file saved with CRLF line ends gives the same
    // password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

} // namespace corvane::shell
