// corvane-erpdb as an administrator runs it: only seed creates what is missing, every
// refusal says plainly why, and on PostgreSQL the reader role is made or the exact
// statements to make it are named.
#include "erpdb_sandbox.h"

#include "erpdb/company_data.h"
#include "platform/command_line.h"
#include "support/pg_cluster.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

ProgramRun erpdb(const std::vector<std::string>& args, const std::string& input = {})
{
    return runProgram(CORVANE_ERPDB_EXE, args, input);
}

TEST(ErpDbTool, AnswersItsCommandLine)
{
    expectCommonOptions(CORVANE_ERPDB_EXE, platform::versionLine("corvane-erpdb"));
}

TEST(ErpDbTool, RefusesWhatItCannotDoAndCreatesNothing)
{
    const TempDir dir;
    const auto settings = dir.write("CorvaneS.ini", "[ERP Database]\nDataFolder = Data\n");
    const std::string config = settings.string();
    ASSERT_EQ(erpdb({"seed", "--db", "DEMO", "--config", config, "--iterations", "1000"}).exitCode, 0);

    const struct {
        const char* desc;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string error;
    } cases[] = {
        {"a mistyped settings file", {"migrate", "--db", "DEMO", "--config", (dir.path() / "CorvaneX.ini").string()}, "",
         1, "the settings file " + (dir.path() / "CorvaneX.ini").string() + " does not exist"},
        {"a missing database", {"migrate", "--db", "DEMO2", "--config", config}, "", 1, "DEMO2 does not exist"},
        {"a missing data folder", {"jobs", "--db", "DEMO", "--data", (dir.path() / "Nowhere").string()}, "", 1,
         "DEMO does not exist"},
        {"an empty password", {"set-password", "--db", "DEMO", "--config", config, "--user", "001"}, "\n", 1,
         "the new password is empty"},
        {"no password at all", {"set-password", "--db", "DEMO", "--config", config, "--user", "001"}, "", 1,
         "the new password is empty"},
        {"an unknown user's password", {"set-password", "--db", "DEMO", "--config", config, "--user", "404"}, "new\n",
         1, "corvane-erpdb: there is no user 404 in DEMO\n"},
        {"an unknown user deactivated", {"deactivate", "--db", "DEMO", "--config", config, "--user", "404"}, "", 1,
         "corvane-erpdb: there is no user 404 in DEMO\n"},
        {"an option of another command", {"migrate", "--db", "DEMO", "--config", config, "--user", "001"}, "", 2,
         "corvane-erpdb: unknown option --user (see corvane-erpdb --help)\n"},
        {"an unknown command", {"migrat", "--db", "DEMO", "--config", config}, "", 2, "unknown command migrat"},
        {"no --db", {"migrate", "--config", config}, "", 2, "--db is missing"},
        {"a user missing", {"set-password", "--db", "DEMO", "--config", config}, "new\n", 2, "needs --user"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = erpdb(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.desc << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.error)) << c.desc;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.desc << ": one line\n" << run.err;
        EXPECT_THAT(run.err, Not(HasSubstr("SQL"))) << c.desc;
    }
    // Nothing was made on the way: the one database is the seeded one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Data" / "DEMO2.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Nowhere"));

    // What a refusal left alone still works.
    const ProgramRun changed = erpdb({"set-password", "--db", "DEMO", "--config", config, "--user", "001"}, "s3cret\n");
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    auto database = erpdb::Database::open(erpdb::ErpDbConfig::load(settings), "DEMO");
    EXPECT_TRUE(erpdb::checkUserPassword(database->connection(), "001", "s3cret"));
}

// The reader role of outside SQL on a PostgreSQL server where it is missing: a login
// role that may create roles makes it; one that may not is told the statements.
TEST(ErpDbTool, MakesThePostgresReaderRoleOrNamesTheStatements)
{
    PgCluster& cluster = PgCluster::instance();
    if (!cluster.start())
        GTEST_SKIP() << cluster.unavailableReason();
    const std::string tag = std::to_string(::getpid());
    const std::string admin = "corvane_admin_" + tag;
    cluster.superuserSql("CREATE ROLE " + admin + " LOGIN CREATEDB CREATEROLE");
    const TempDir dir;
    const auto settingsFor = [&](const std::string& user, const std::string& reader) {
        return dir
            .write(user + "_" + reader + ".ini",
                   "[ERP Database]\nBackend = PostgreSQL\nHost = " + cluster.socketFolder() + "\nPort = " + cluster.port()
                       + "\nUser = " + user + "\nReaderRole = " + reader + "\n")
            .string();
    };
    const auto seed = [&](const std::string& config, const std::string& db) {
        return erpdb({"seed", "--db", db, "--config", config, "--iterations", "1000"});
    };

    // corvane may create databases but not roles.
    const std::string missing = "reader_missing_" + tag;
    const std::string refusedDb = "T" + tag + "_role_refused";
    const ProgramRun refused = seed(settingsFor(PgCluster::User, missing), refusedDb);
    EXPECT_EQ(refused.exitCode, 1);
    const std::string statements = "CREATE ROLE \"" + missing + "\" NOLOGIN; GRANT \"" + missing + "\" TO \"corvane\";";
    EXPECT_THAT(refused.err, HasSubstr("the reader role " + missing + " does not exist"));
    EXPECT_THAT(refused.err, HasSubstr("an administrator of the PostgreSQL server runs once: " + statements));
    // The administrator does as told, and the same seed goes through.
    cluster.superuserSql(statements);
    const ProgramRun seeded = seed(settingsFor(PgCluster::User, missing), refusedDb);
    EXPECT_EQ(seeded.exitCode, 0) << seeded.err;

    // grant-reader says the same of a role its login may not take on.
    const std::string other = "reader_other_" + tag;
    cluster.superuserSql("CREATE ROLE " + other + " NOLOGIN");
    const ProgramRun granted = erpdb({"grant-reader", "--db", refusedDb, "--config", settingsFor(PgCluster::User, other)});
    EXPECT_EQ(granted.exitCode, 1);
    EXPECT_THAT(granted.err, HasSubstr("runs once: GRANT \"" + other + "\" TO \"corvane\";"));

    // A login role with CREATEROLE makes the reader role and can take it on.
    const std::string made = "reader_made_" + tag;
    const std::string madeDb = "T" + tag + "_role_made";
    const ProgramRun byAdmin = seed(settingsFor(admin, made), madeDb);
    EXPECT_EQ(byAdmin.exitCode, 0) << byAdmin.err;

    for (const std::string& db : {refusedDb, madeDb})
        cluster.superuserSql("DROP DATABASE IF EXISTS \"" + db + "\" WITH (FORCE)");
}

} // namespace
} // namespace corvane::test
