// The login dialog over the real users table, the programs a login may run, the help
// pages and the command line.
#include "shell_installation.h"

#include "shell/app/login_dialog.h"
#include "shell/app/program_catalog.h"
#include "shell/app/server_session.h"
#include "shell/app/shell_options.h"
#include "shell/services/erp_databases.h"
#include "shell/ui/help_window.h"

#include "appserver/client/server_connection.h"
#include "appserver/client/session_credentials.h"
#include "erpdb/company_data.h"
#include "erpdb/connection.h"
#include "erpdb/database.h"
#include "support/server_process.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

TEST(LoginDialog, RefusedThenAccepted)
{
    ShellInstallation installation;
    ErpDatabases databases(installation.environment().services.database);
    LoginService service(databases);
    LoginDialog dialog(service, {"796", "", "DEMO", "DEMO"});
    dialog.show();
    // Only the first four characters are compared, since the combo box entry may carry more text
    // after the company code.
    EXPECT_EQ(dialog.companyBox()->currentText().toStdString().substr(0, 4), "DEMO");

    dialog.passwordEdit()->setText("wrong");
    // A refused attempt returns false and leaves result() at 0, which is neither Accepted nor
    // Rejected, so the same dialog stays open for another try.
    EXPECT_FALSE(dialog.attempt());
    EXPECT_TRUE(dialog.isVisible()) << "a refused login lets the user try again";
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.errorText(), "登录失败：用户代号或密码不正确。");
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty()) << "the refused password is not kept";

    // The second attempt reuses the edit that the refusal cleared, so it also shows that a refusal
    // leaves the dialog usable.
    dialog.passwordEdit()->setText("796");
    EXPECT_TRUE(dialog.attempt());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.request().company, "DEMO");
    // A non-empty userName shows that the outcome was filled in from the users table and not only
    // from the request.
    EXPECT_FALSE(dialog.outcome().userName.empty());
}

// A password that an administrator set (corvane-erpdb set-password) is changed in the
// dialog before the login goes through: typed and confirmed by real key events.
TEST(LoginDialog, APasswordSetByAnAdministratorIsChangedFirst)
{
    ShellInstallation installation;
    ErpDatabases databases(installation.environment().services.database);
    erpdb::Connection& db = databases.get("DEMO").connection();
    // Marks the password as one set by an administrator, which the dialog must treat as needing a
    // change before the login goes through.
    erpdb::setUserPassword(db, "102", "given", 1000, erpdb::PasswordSetBy::Administrator);
    LoginService service(databases);
    LoginDialog dialog(service, {"102", "", "DEMO", "DEMO"});
    dialog.show();
    // The edit is cleared first because keyClicks adds to the text already there, and every case
    // below reuses the same edits.
    const auto enter = [&](QLineEdit* edit, const char* text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    };

    enter(dialog.passwordEdit(), "given");
    // Pressing Return in the password edit drives the same attempt as attempt(), so the key
    // handling is covered too.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    // ASSERT stops here if the dialog accepted or refused outright, because every later step needs
    // the change-password fields.
    ASSERT_TRUE(dialog.changingPassword()) << dialog.errorText().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.newPasswordEdit()->isVisible());
    EXPECT_EQ(dialog.errorText(), "登录失败：密码由管理员设置，须先更改：请输入新密码并确认。");

    struct {
        const char* desc;
        const char* chosen;
        const char* confirmed;
        const char* error;
    } refused[] = {
        {"confirmation differs", "chosen one", "chosen two", "登录失败：两次输入的新密码不一致。"},
        {"the old password again", "given", "given", "登录失败：新密码不能为空，也不能与原密码或用户代号相同。"},
        {"the user's code", "102", "102", "登录失败：新密码不能为空，也不能与原密码或用户代号相同。"},
        {"nothing", "", "", "登录失败：新密码不能为空，也不能与原密码或用户代号相同。"},
    };
    // The cases run in order against one dialog, so each one also shows that the previous refusal
    // left the dialog in change mode and ready for input.
    for (const auto& c : refused) {
        enter(dialog.newPasswordEdit(), c.chosen);
        enter(dialog.confirmPasswordEdit(), c.confirmed);
        QTest::keyClick(dialog.confirmPasswordEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.changingPassword()) << c.desc;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.desc;
        EXPECT_EQ(dialog.errorText().toStdString(), c.error) << c.desc;
        // Checking the database shows that a refused change wrote nothing.
        EXPECT_TRUE(erpdb::checkUserPassword(db, "102", "given")) << c.desc;
    }

    // The accepted change uses the same chosen text as the first refused case, so the earlier
    // mismatch has no lasting effect.
    enter(dialog.newPasswordEdit(), "chosen one");
    enter(dialog.confirmPasswordEdit(), "chosen one");
    QTest::keyClick(dialog.confirmPasswordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.errorText().toStdString();
    EXPECT_FALSE(dialog.changingPassword());
    // Both checks are needed: the old password must stop working and the new one must work.
    EXPECT_FALSE(erpdb::checkUserPassword(db, "102", "given"));
    EXPECT_TRUE(erpdb::checkUserPassword(db, "102", "chosen one"));
    // With mustChange cleared, the next login is not asked for another change.
    EXPECT_FALSE(erpdb::activeUserPassword(db, "102")->mustChange);
}

// A remote application server: the accepted login also opens its session, and a session
// that does not open keeps the dialog up with the reason.
TEST(LoginDialog, OpensTheRemoteServerSession)
{
    ShellInstallation installation;
    // Starts a real application server from the installation's server configuration, with its
    // error output going to server.err in the installation root.
    const test::ServerProcess server(CORVANE_APPSERVER_EXE, installation.root() / "Server" / "CorvaneS.ini",
                                     installation.root() / "server.err");
    const auto sessionFile = installation.root() / "session";
    // Points the session file at a path the test can inspect; ScopedEnv restores the variable when
    // the test ends.
    const test::ScopedEnv session("CORVANE_SESSION_FILE", sessionFile.string());
    // setServer has to come before environment() so that the copied environment carries the
    // server's host and port.
    installation.setServer("localhost", server.port());
    ShellEnvironment environment = installation.environment();
    ErpDatabases databases(environment.services.database);
    LoginService service(databases);
    LoginDialog dialog(service, {"796", "", "DEMO", "DEMO"});
    dialog.show();

    // Nothing listens on port 1.
    ShellEnvironment unreachable = environment;
    // Only the port differs from the working environment, so the failing and the succeeding
    // sessions are otherwise equal.
    unreachable.appServerPort = 1;
    ServerSession missing(unreachable);
    // The dialog is given a pointer; both sessions are locals that outlive every attempt made with
    // them.
    dialog.setServerSession(&missing);
    dialog.passwordEdit()->setText("796");
    EXPECT_FALSE(dialog.attempt());
    // serverFailed tells a session failure apart from a refused password, although both make
    // attempt() return false.
    EXPECT_TRUE(dialog.outcome().serverFailed);
    EXPECT_NE(dialog.errorText().toStdString().find("无法连接应用服务器 localhost:1"), std::string::npos)
        << dialog.errorText().toStdString();
    EXPECT_FALSE(std::filesystem::exists(sessionFile));

    ServerSession remote(environment);
    ASSERT_TRUE(remote.isRemote());
    dialog.setServerSession(&remote);
    dialog.passwordEdit()->setText("796");
    ASSERT_TRUE(dialog.attempt()) << dialog.errorText().toStdString();
    // After a successful attempt the session file holds a section named after host and port, such
    // as "[Session localhost:" followed by the port the server reports.
    EXPECT_NE(test::TempDir::read(sessionFile).find("[Session localhost:" + std::to_string(server.port()) + "]"),
              std::string::npos);

    // The shell logs out when it exits: the token of the session file is refused from then on.
    const auto token = appserver::SessionCredentials::token("localhost", server.port(), sessionFile);
    ASSERT_TRUE(token);
    // Opens a fresh connection that authenticates only with the token, so whether it opens shows
    // whether the server still honours that token.
    const auto connectWithToken = [&] {
        appserver::ConnectionOptions options;
        options.token = *token;
        appserver::ServerConnection connection(options);
        connection.setAddress("localhost");
        connection.setPort(server.port());
        connection.open();
    };
    EXPECT_NO_THROW(connectWithToken());
    // Closing the session logs it out, after which the same token makes open() throw
    // ConnectionError.
    remote.close();
    EXPECT_THROW(connectWithToken(), appserver::ConnectionError);

    // With the server in process, open() reports NotNeeded and makes no session.
    environment.appServerInProcess = true;
    EXPECT_EQ(ServerSession(environment).open("796", "796").status, ServerSessionOutcome::Status::NotNeeded)
        << "the in-process server needs no session";
}

// Every case goes straight through check() without the dialog, and each must be refused with its
// exact message.
TEST(LoginService, RefusesWhatIsNotAValidLogin)
{
    ShellInstallation installation;
    ErpDatabases databases(installation.environment().services.database);
    LoginService service(databases);
    struct {
        const char* desc;
        LoginRequest request;
        const char* message;
    } cases[] = {
        {"wrong password", {"796", "797", "DEMO", "DEMO"}, "用户代号或密码不正确。"},
        {"unknown user", {"nobody", "nobody", "DEMO", "DEMO"}, "用户代号或密码不正确。"},
        {"inactive user", {"999", "999", "DEMO", "DEMO"}, "用户代号或密码不正确。"},
        {"no user", {"", "796", "DEMO", "DEMO"}, "请输入用户代号。"},
        {"unknown company", {"796", "796", "ACME", "DEMO"}, "公司 “ACME” 不在数据库 “DEMO” 中。"},
        {"missing database", {"796", "796", "DEMO", "OTHER"}, "数据库 “OTHER” 不存在或无法打开。"},
        {"database name that is a path", {"796", "796", "DEMO", "../DEMO"}, "数据库 “../DEMO” 不存在或无法打开。"},
    };
    for (const auto& c : cases) {
        const LoginOutcome outcome = service.check(c.request);
        EXPECT_FALSE(outcome.accepted) << c.desc;
        // Wrong password, unknown user and inactive user share one message, so the reply does not
        // reveal which part was wrong.
        EXPECT_EQ(outcome.message, c.message) << c.desc;
    }
    // A valid request on the same service shows that the refusals come from the requests and not
    // from a service that refuses everything.
    EXPECT_TRUE(service.check({"205", "205", "DEMO", "DEMO"}).accepted);
}

TEST(ProgramCatalog, ListsWhatTheUserHasRightsOn)
{
    ShellInstallation installation;
    // Opens the installation's SQLite data folder directly, so the row inserted here is the one
    // programsForUser reads.
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(installation.dataFolder()), "DEMO");
    auto& connection = database->connection();
    // Adds a program without editions, to be listed next to the two edition rows of BANKLIST.
    connection.execute("INSERT INTO programs (program_code, name, name_eng, subsystem, module_file)"
                       " VALUES ('OTHERR', '其他报表', 'Other report', 'OTH', 'OtherrC.so')");

    // The third argument selects which name comes back: with 936 the name column, with 437 the
    // English one, as the checks below show.
    const auto all = programsForUser(connection, "796", "936");
    ASSERT_EQ(all.size(), 3u) << "796 has rights on every program: BANKLIST in two editions, OTHERR";
    EXPECT_EQ(all[0].code, "BANKLIST");
    EXPECT_EQ(all[0].name, "金融机构清单");
    EXPECT_EQ(all[0].moduleFile, "BanklistC.so");
    EXPECT_EQ(all[2].code, "OTHERR");
    EXPECT_EQ(all[2].moduleFile, "OtherrC.so") << "a program without editions keeps its record's module file";
    EXPECT_EQ(all[2].edition, "");
    // Same user and programs as above; only the name language changes.
    EXPECT_EQ(programsForUser(connection, "796", "437")[0].name, "Financial Institution List");

    const auto one = programsForUser(connection, "102", "936");
    ASSERT_EQ(one.size(), 2u) << "102 has rights on BANKLIST only, in both editions";
    EXPECT_EQ(one[1].edition, "7.0");
    // An inactive user gets an empty list, not an error.
    EXPECT_TRUE(programsForUser(connection, "999", "936").empty()) << "an inactive user runs nothing";
    // A lowercase module file name still finds its entry, while a code that matches nothing gives
    // nullptr.
    EXPECT_NE(findProgram(all, "banklistc.so"), nullptr);
    EXPECT_EQ(findProgram(all, "BANKLISTX"), nullptr);
}

// helpPage falls back from the topic page to the subsystem index and then to the top index, and
// must never resolve to a page outside the help folder.
TEST(HelpPage, FindsShippedPagesAndNothingOutside)
{
    test::TempDir help;
    help.write("index.html", "<title>shell</title>");
    help.write("BAN/index.html", "<title>BAN</title>");
    help.write("BAN/BANKLIST.html", "<title>BANKLIST</title>");
    // secret.html exists, so the two climbing cases get nullopt because of their paths and not
    // because the file is missing.
    help.write("secret.html", "x");
    struct {
        const char* desc;
        const char* subsystem;
        const char* topic;
        const char* page; // relative to the folder, "" for none
    } cases[] = {
        {"topic page", "BAN", "BANKLIST", "BAN/BANKLIST.html"},
        {"without case", "ban", "banklist", "BAN/BANKLIST.html"},
        {"unknown topic: the subsystem's index", "BAN", "1K0000", "BAN/index.html"},
        {"unknown subsystem: the index", "XYZ", "1", "index.html"},
        {"a topic that climbs out", "BAN", "../secret", ""},
        {"a subsystem that climbs out", "..", "secret", ""},
    };
    for (const auto& c : cases) {
        const auto page = helpPage(help.path(), c.subsystem, c.topic);
        // An empty page string in a case means nullopt is expected.
        if (*c.page)
            EXPECT_EQ(page, help.path() / c.page) << c.desc;
        else
            EXPECT_EQ(page, std::nullopt) << c.desc;
    }
}

// Each case is a whole argument vector, and its error text is a fragment that the UsageError
// message must contain.
TEST(ShellOptions, RefusesUnusableCommandLines)
{
    struct {
        const char* desc;
        std::vector<std::string> args;
        const char* error; // "" when it parses
    } cases[] = {
        {"batch by JSON", {"--user", "796", "--password-file", "p", "--batch", "{}"}, ""},
        {"a password in the arguments", {"--password", "796"}, "a password on the command line"},
        {"unknown option", {"--frobnicate"}, "unknown option --frobnicate"},
        {"missing value", {"--user"}, "--user needs a value"},
        {"two jobs", {"--batch", "{}", "--batch-file", "x"}, "either with --batch or with --batch-file"},
        {"screenshots without unattended", {"--screenshots", "d"}, "--screenshots belongs to --unattended"},
    };
    for (const auto& c : cases) {
        if (!*c.error) {
            EXPECT_NO_THROW(parseShellOptions(c.args)) << c.desc;
            continue;
        }
        try {
            parseShellOptions(c.args);
            // Reached only if parsing did not throw; an exception of a type other than UsageError
            // escapes the catch and fails the test.
            ADD_FAILURE() << c.desc;
        } catch (const UsageError& error) {
            // find checks containment, so the message may carry more text around the fragment.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << c.desc << ": " << error.what();
        }
    }
}

} // namespace
} // namespace corvane::shell
