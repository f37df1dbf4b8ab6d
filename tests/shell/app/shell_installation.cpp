/*
 * Sets up a temporary shell installation for the tests: server and client settings files, a
 * registry file and a seeded SQLite DEMO database, with one plug-in folder shared by the whole
 * process. The constructor seeds the database, sets the company's date style, writes the server
 * settings, lets setServer write the client settings, and writes the registry file last, pointing
 * CORVANE_REGISTRY at it for the object's lifetime. setServer and setCodePage each rewrite the
 * whole client settings file from the stored fields, so a later call keeps the values set earlier.
 * Each query helper opens its own connection to the database.
 */
#include "shell_installation.h"

#include "support/demo_company.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"

#include <QApplication>

#include <sys/stat.h>

namespace corvane::test {

// argc and argv are static because QApplication holds on to them for its whole life; the
// application is made once, when no instance exists, and is never deleted.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// The static TempDir and the lambda run once, so every installation in the process uses the same
// copied plug-ins; a file missing from the runtime folder is skipped here and shows up later as a
// plug-in that cannot be found.
std::filesystem::path ShellInstallation::pluginFolder()
{
    // Installed, the plug-in sits next to the glyph library its buttons load.
    static TempDir folder;
    static const bool copied = [] {
        // Edition 7.0 in a folder of its own, as the demo database registers it.
        std::filesystem::create_directories(folder.path() / "7.0");
        for (const char* name : {"BanklistC.so", "ZoVuzE5.so", "7.0/BanklistC.so"}) {
            const auto from = std::filesystem::path(CORVANE_RUNTIME_DIR) / name;
            if (std::filesystem::exists(from))
                std::filesystem::copy_file(from, folder.path() / name);
        }
        return true;
    }();
    (void)copied;
    return folder.path();
}

ShellInstallation::ShellInstallation(const std::string& dateStyle)
{
    ensureApplication();
    const DemoCompany company(dataFolder());
    {
        // The connection lives only in this block and closes when database goes out of scope.
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(dataFolder()), "DEMO");
        database->connection().execute(
            "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = 'Sys001'",
            {dateStyle});
    }
    m_dir.write("Server/CorvaneS.ini", company.serverSettings());
    // Writes CorvaneC.ini with this address and port and the default code page held in m_codePage.
    setServer("127.0.0.1", 211);
    m_dir.write("registry.ini", DemoCompany::registry((m_dir.path() / "Client").string(),
                                                      (m_dir.path() / "Server").string(), CORVANE_REPORT_COUNTER_LIBRARY));
    // Set last, so the variable only ever points at a registry file already written; destroying
    // the member restores the variable.
    m_registry = std::make_unique<ScopedEnv>("CORVANE_REGISTRY", registryFile().string());
}

ShellInstallation::~ShellInstallation() = default;

std::filesystem::path ShellInstallation::passwordFile(const std::string& password) const
{
    // Naming the file by the password's hash gives different passwords different files, and mode
    // 0600 limits the file to its owner.
    const auto file = m_dir.write("password-" + std::to_string(std::hash<std::string>{}(password)), password + "\n");
    ::chmod(file.c_str(), 0600);
    return file;
}

shell::ShellOptions ShellInstallation::options() const
{
    shell::ShellOptions options;
    options.user = "796";
    options.company = "DEMO";
    options.database = "DEMO";
    options.pluginFolders = {pluginFolder()};
    return options;
}

void ShellInstallation::setServer(const std::string& address, int port)
{
    m_serverAddress = address;
    m_serverPort = port;
    writeClientSettings();
}

void ShellInstallation::setCodePage(const std::string& codePage)
{
    m_codePage = codePage;
    writeClientSettings();
}

void ShellInstallation::writeClientSettings() const
{
    m_dir.write("Client/CorvaneC.ini", "[CodePage]\nUICodePage = " + m_codePage
                                           + "\n[Server Information]\nComputerName = " + m_serverAddress
                                           + "\nServerPort = " + std::to_string(m_serverPort) + "\n");
}

std::string ShellInstallation::queryText(const std::string& sql, const std::string& parameter) const
{
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(dataFolder()), "DEMO");
    const auto rows = database->connection().query(sql, {parameter});
    // An empty result gives "" rather than an error, so callers test for emptiness.
    return rows.empty() ? std::string() : rows.text(0, 0);
}

void ShellInstallation::execute(const std::string& sql, const std::string& parameter) const
{
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(dataFolder()), "DEMO");
    database->connection().execute(sql, {parameter});
}

} // namespace corvane::test
