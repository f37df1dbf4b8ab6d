/*
 * Builds the setting for app-server tests: server settings and registry files in a temporary
 * folder, a seeded sandbox database, and a connection reached either in-process or through a
 * loopback gRPC host. SetUp works in a fixed order because each step uses the ones before it. The
 * new database name feeds the files, the registry variable is set before any server context or
 * object is created, and the host must be listening before login can reach its port. TearDown
 * releases the connection first and the registry variable last. Free helpers build a job's
 * condition array, label test parameters, and turn a call's failure into text.
 */
#include "appserver_fixture.h"

#include "erpdb/seed.h"
#include "support/pg_cluster.h"

#include <corvane/class_registry.h>
#include <corvane/datetime.h>

namespace corvane::test {

ServerFiles::ServerFiles(const erpdb::ErpDbConfig& config, const std::string& dbName, const std::string& extra)
{
    // The extra text comes after Threads and before the [ERP Database] header, so any keys it
    // holds land in the [Application Server] section.
    std::string ini = "[Application Server]\nDatabase = " + dbName + "\nThreads = 4\n" + extra + "\n[ERP Database]\n";
    // SQLite needs only its data folder; PostgreSQL gets host, port and user, and no password is
    // written.
    if (config.backend == erpdb::Backend::SQLite) {
        ini += "Backend = SQLite\nDataFolder = " + config.dataFolder.string() + "\n";
    } else {
        ini += "Backend = PostgreSQL\nHost = " + config.postgres.host + "\nPort = " + config.postgres.port
               + "\nUser = " + config.postgres.user + "\n";
    }
    m_dir.write("CorvaneS.ini", ini);
    // The class entry maps ReportCounterS.dmReportCounter to the library path that the build
    // defines as CORVANE_REPORT_COUNTER_LIBRARY.
    m_dir.write("registry.ini", "[Software\\KWT\\Corvane]\nServerPath = " + m_dir.folder()
                                    + "\n[Classes]\nReportCounterS.dmReportCounter = " CORVANE_REPORT_COUNTER_LIBRARY "\n");
}

void AppServerTest::SetUp()
{
    m_sandbox = std::make_unique<ErpDbSandbox>(std::get<0>(GetParam()));
    // When the backend is unavailable the test is skipped rather than failed, with the sandbox's
    // reason as the message.
    if (!m_sandbox->available())
        GTEST_SKIP() << m_sandbox->reason();
    m_dbName = m_sandbox->newName();
    m_database = m_sandbox->createSeeded(m_dbName);
    m_files = std::make_unique<ServerFiles>(m_sandbox->config(), m_dbName);
    // Kept in a member so that the variable stays set until TearDown resets it.
    m_registry = std::make_unique<ScopedEnv>("CORVANE_REGISTRY", m_files->registryFile().string());

    appserver::ConnectionOptions options;
    if (remote()) {
        auto context = appserver::ServerContext::create(appserver::ServerSettings::load(m_files->settingsFile()), {});
        // Port 0 lets the system choose a free port, which is then read back through port().
        m_host = std::make_unique<appserver::ServerHost>(context, "127.0.0.1:0");
        // Logs in as 796 with password 796, and the token is put in the options before the
        // connection is built.
        options.token = appserver::ServerConnection::login("127.0.0.1", port(), "796", "796").token;
    }
    m_connection = std::make_unique<appserver::ServerConnection>(options);
    m_connection->setServerName(appserver::ReportCounterClassName);
    if (remote()) {
        m_connection->setPort(port());
        m_connection->open();
    } else {
        // As the module does for the address 127.0.0.1: the object by its class name.
        m_connection->setAppServer(createObject(appserver::ReportCounterClassName));
    }
}

void AppServerTest::TearDown()
{
    // The connection goes first, before the host it talks to and the database, and the registry
    // variable goes last.
    m_connection.reset();
    m_host.reset();
    m_database.reset();
    m_registry.reset();
}

appserver::DataSet AppServerTest::schemes(const std::string& user, const std::string& program)
{
    // LoadTable takes a single array of user and program; the rows it loads are then read through
    // SchemeProvider.
    invokeMember(server(), "LoadTable", {Variant::arrayOf({user, program})});
    return m_connection->readDataSet(appserver::SchemeProvider);
}

std::unique_ptr<appserver::ServerConnection> AppServerTest::connectAs(const std::string& user)
{
    appserver::ConnectionOptions options;
    // Uses port(), so this works only in Grpc runs, where SetUp started a host; in other runs the
    // port is 0.
    options.token = appserver::ServerConnection::login("127.0.0.1", port(), user, user).token;
    auto connection = std::make_unique<appserver::ServerConnection>(options);
    connection->setServerName(appserver::ReportCounterClassName);
    connection->setPort(port());
    connection->open();
    return connection;
}

std::string serverParamLabel(const ::testing::TestParamInfo<std::tuple<erpdb::Backend, Transport>>& info)
{
    // The backend's name, followed by _Grpc or _InProcess according to the transport.
    return std::string(erpdb::backendName(std::get<0>(info.param)))
           + (std::get<1>(info.param) == Transport::Grpc ? "_Grpc" : "_InProcess");
}

Variant jobConditions(const std::string& dbName, const std::string& user, int mode, bool periodic)
{
    // A 1-based array of 14 slots, filled at(1) to at(14).
    Variant env = Variant::array({{1, 14}});
    env.at(1) = Variant(u"BANKLIST");
    env.at(2) = Variant(14);
    env.at(3) = Variant(6);
    env.at(4) = Variant(u"DEMO");
    // The user code is widened byte by byte into UTF-16, which leaves ASCII codes such as 796
    // unchanged.
    env.at(5) = Variant(std::u16string(user.begin(), user.end()));
    env.at(6) = Variant(dbName);
    env.at(7) = Variant::dateTime(45427.5);
    env.at(8) = Variant(u"BANKLISTS.Class1");
    env.at(9) = Variant(periodic ? u"r" : u"R");
    env.at(10) = Variant(mode);
    // Mode 2 gets a later date-time in slot 11 than the one in slot 7; every other mode repeats
    // slot 7's value.
    env.at(11) = Variant::dateTime(mode == 2 ? 45428.375 : 45427.5);
    env.at(12) = Variant(u"<Notify><User>102</User></Notify>");
    env.at(13) = Variant(u"0");
    env.at(14) = Variant(u"1");
    // captions and values get lower bound 1 through the trailing argument, while the outer
    // conditions array is indexed from 0.
    Variant captions = Variant::arrayOf({Variant::arrayOf({Variant(u"金融机构类别"), Variant(u"cbo01")}),
                                         Variant::arrayOf({Variant(u"制表日期"), Variant(u"edPrintDate")})},
                                        1);
    Variant values = Variant::arrayOf({Variant::arrayOf({Variant(u"\x04"), Variant(u"B001"), Variant(u"B999")}),
                                       Variant(u"20240515")},
                                      1);
    Variant conditions = Variant::arrayOf({env, captions, values});
    if (periodic) {
        // Widens the outer array from indices 0..2 to 0..4, giving the five elements a periodic
        // job has.
        conditions.redimHigh(4);
        conditions.at(3) = Variant::arrayOf({Variant("Y"), Variant("08:30"), Variant::arrayOf({Variant(0), Variant(1)}),
                                             Variant::arrayOf({Variant("20240515"), Variant(0)})});
        conditions.at(4) = Variant::arrayOf({Variant(0)});
    }
    return conditions;
}

std::string failureOf(const Variant& server, const char* member, std::vector<Variant> args)
{
    try {
        const Variant result = invokeMember(server, member, args);
        // A non-text result, such as a boolean, counts as success and gives an empty string.
        return result.isText() ? result.toText() : std::string();
    } catch (const DispatchError& error) {
        // A raised DispatchError gives its message, so callers can match either kind of failure
        // with one substring check.
        return error.what();
    }
}

} // namespace corvane::test
