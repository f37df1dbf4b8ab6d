/*
 * Starts an application server process for a test host, first appending any extra settings to the
 * host's CorvaneS.ini. It then stores a one-hour session for user 796 in the host's DEMO database
 * and puts the session token in CORVANE_SESSION_TOKEN. Finally it rewrites the client settings to
 * reach the server by localhost on the process's port.
 */
#include "support/host_server.h"

#include "support/test_host.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <ctime>
#include <random>

namespace corvane::test {

HostServer::HostServer(TestHost& host, const std::string& extraSettings)
{
    const auto settings = host.dir().path() / "Server" / "CorvaneS.ini";
    // The settings file is rewritten before the process object is made, so the appended sections
    // are already there for it.
    if (!extraSettings.empty())
        host.dir().write("Server/CorvaneS.ini", TempDir::read(settings) + "\n" + extraSettings);
    m_process = std::make_unique<ServerProcess>(CORVANE_APPSERVER_EXE, settings, host.dir().path() / "appserver.log");

    // A token is 64 hexadecimal digits; the server keeps its SHA-256.
    std::mt19937_64 random(std::random_device{}());
    std::string token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(random(), 16).rightJustified(16, '0').toStdString();
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(token), QCryptographicHash::Sha256);
    const std::int64_t now = std::time(nullptr);
    const auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                                erpdb::OpenMode::Existing);
    // Only the hex SHA-256 is stored, and the session expires 3600 seconds after now. The plain
    // token goes only to the environment, for clients of this process.
    erpdb::insertSession(database->connection(), hash.toHex().toStdString(), "796", now, now + 3600);
    m_session = std::make_unique<ScopedEnv>("CORVANE_SESSION_TOKEN", token);
    host.dir().write("Client/CorvaneC.ini",
                     "[Server Information]\nComputerName = localhost\nServerPort = " + std::to_string(port()) + "\n");
}

} // namespace corvane::test
