#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace corvane::shell {
class ManagerObject;
}

namespace corvane::test {

/// The company DEMO of the demo seed as the form and plug-in tests use it: a SQLite
/// database in a data folder, the settings files that name it, and a manager object
/// logged in as user 796.
class DemoCompany {
public:
    /// Creates and seeds DEMO in `dataFolder`. Passwords are hashed with few iterations
    /// to keep tests quick; users 001, 102, 205 and 310 sign in with their own code.
    explicit DemoCompany(std::filesystem::path dataFolder);

    const std::filesystem::path& dataFolder() const { return m_data; }
    /// CorvaneS.ini: the application server's company database and the ERP database.
    std::string serverSettings() const;
    /// CorvaneC.ini naming the application servers ("127.0.0.1": in this process).
    static std::string clientSettings(const std::string& servers = "127.0.0.1");
    /// The registry file: ClientPath, ServerPath, under [Classes] the libraries of the
    /// in-process application server, the manager and the queue manager (all beside the
    /// server's), and updating of server modules switched off.
    static std::string registry(const std::string& clientPath, const std::string& serverPath,
                                const std::string& reportCounterLibrary);
    /// The manager services over this database, logged in as 796 in DEMO.
    std::shared_ptr<shell::ManagerObject> manager() const;

private:
    std::filesystem::path m_data;
};

} // namespace corvane::test
