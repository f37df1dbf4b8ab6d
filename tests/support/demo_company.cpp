#include "support/demo_company.h"

#include "erpdb/company_data.h"
#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/seed.h"
#include "shell/services/manager_object.h"

namespace corvane::test {

DemoCompany::DemoCompany(std::filesystem::path dataFolder)
    : m_data(std::move(dataFolder))
{
    std::filesystem::create_directories(m_data);
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_data), "DEMO", erpdb::OpenMode::CreateIfMissing);
    erpdb::SeedOptions options;
    options.passwordIterations = 1000;
    erpdb::seedDemo(*database, options);
    // The product seeds random passwords; the tests log in as these users with their code.
    for (const char* user : {"001", "102", "205", "310"})
        erpdb::setUserPassword(database->connection(), user, user, 1000, erpdb::PasswordSetBy::User);
}

std::string DemoCompany::serverSettings() const
{
    return "[Application Server]\nDatabase = DEMO\n[ERP Database]\nBackend = SQLite\nDataFolder = " + m_data.string()
           + "\n";
}

std::string DemoCompany::clientSettings(const std::string& servers)
{
    return "[Server Information]\nComputerName = " + servers + "\n";
}

std::string DemoCompany::registry(const std::string& clientPath, const std::string& serverPath,
                                  const std::string& reportCounterLibrary)
{
    return "[Software\\KWT\\Corvane]\nClientPath = " + clientPath + "\nServerPath = " + serverPath
           + "\n[Classes]\nReportCounterS.dmReportCounter = " + reportCounterLibrary
           + "\nReportCounterS.JobRunner = " + reportCounterLibrary
           // The shell's manager for a module run by itself lies beside the server object.
           + "\nVantorWorkCenter.Manager = "
           + (std::filesystem::path(reportCounterLibrary).parent_path() / "VantorWorkCenter.so").string()
           + "\nQueueManagerC.Class1 = "
           + (std::filesystem::path(reportCounterLibrary).parent_path() / "QueueManagerC.so").string()
           // Server modules are used as they are found; a test of the updater switches it on.
           + "\n[Software\\QELM\\Ostrand]\nGoAhead = 0\n";
}

std::shared_ptr<shell::ManagerObject> DemoCompany::manager() const
{
    shell::ServicesConfig config;
    config.database = erpdb::ErpDbConfig::sqlite(m_data);
    return shell::ManagerObject::create(config, {"796", "DEMO", "DEMO"});
}

} // namespace corvane::test
