/*
 * Tests that open, create, migrate, query and drop company databases, most of them run once per
 * backend through the BothBackends fixture and its sandbox. They check that database names are
 * limited to a narrow character set, that values travel as bound parameters and come back
 * unchanged, and that transactions roll back unless committed. Most of the file checks
 * selectFromOutside on the read-only connection: it accepts one SELECT, refuses anything that
 * writes or reaches the password hashes, stops at the configured time limit, and is refused
 * outright on the writing connection.
 */
#include "erpdb_sandbox.h"
#include "support/temp_dir.h"

#include "erpdb/database.h"
#include "erpdb/db_name.h"
#include "erpdb/schema.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::test {
namespace {

using erpdb::Backend;
using erpdb::Database;
using erpdb::DbError;
using erpdb::OpenMode;

// A name is valid only when it is 1 to 63 ASCII letters, digits or underscores; 64 characters,
// path separators, dots, quotes, blanks, non-ASCII text and an embedded NUL are all refused.
TEST(DbName, OnlyLettersDigitsAndUnderscoreBecomeNames)
{
    struct {
        const char* desc;
        std::string name;
        bool valid;
    } cases[] = {
        {"plain", "DEMO", true},
        {"digits and underscore", "erp_2024", true},
        {"63 characters", std::string(63, 'a'), true},
        {"empty", "", false},
        {"64 characters", std::string(64, 'a'), false},
        {"path", "../DEMO", false},
        {"separator", "a/b", false},
        {"quote", "DEMO\"; DROP DATABASE x; --", false},
        {"blank", "DE MO", false},
        {"dot", "DEMO.sqlite", false},
        {"non-ASCII", "演示", false},
        {"NUL", std::string("DE\0MO", 5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(erpdb::isValidDbName(c.name), c.valid) << c.desc;
        if (!c.valid) {
            // The folder does not exist, so InvalidDbName rather than some other error shows that
            // open and exists reject the name itself.
            const auto config = erpdb::ErpDbConfig::sqlite("/nonexistent");
            EXPECT_THROW(Database::open(config, c.name), erpdb::InvalidDbName) << c.desc;
            EXPECT_THROW(Database::exists(config, c.name), erpdb::InvalidDbName) << c.desc;
        }
    }
}

// Instantiated below for SQLite and PostgreSQL; a PostgreSQL run is skipped when the sandbox
// reports the server unavailable.
class DatabaseTest : public BothBackends {};

TEST_P(DatabaseTest, OpeningAMissingDatabaseCreatesNothing)
{
    const std::string name = sandbox().newName();
    // Without OpenMode::CreateIfMissing, open throws NoSuchDatabase, and exists confirms nothing
    // was left behind.
    EXPECT_THROW(Database::open(sandbox().config(), name), erpdb::NoSuchDatabase);
    EXPECT_FALSE(Database::exists(sandbox().config(), name));
}

// A company's data is its owner's: the database file, and the journal beside it while
// a transaction writes, are readable by nobody else.
TEST(SqliteDatabase, FilesAreTheOwnersAlone)
{
    const TempDir data;
    const auto config = erpdb::ErpDbConfig::sqlite(data.path());
    auto database = Database::open(config, "PRIVATE", OpenMode::CreateIfMissing);
    database->connection().execute("CREATE TABLE t (x TEXT)", {});
    // The open transaction keeps the journal file beside the database while permissions are read,
    // so at least two files must be present and none may grant any group or other bit.
    database->connection().execute("BEGIN", {});
    database->connection().execute("INSERT INTO t VALUES ('x')", {});
    const auto othersAndGroup = std::filesystem::perms::others_all | std::filesystem::perms::group_all;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        ++files;
        EXPECT_EQ(entry.status().permissions() & othersAndGroup, std::filesystem::perms::none) << entry.path();
    }
    EXPECT_GE(files, 2) << "the database and its journal";
    database->connection().execute("COMMIT", {});
}

TEST_P(DatabaseTest, MigrationsRunOnceOnOpen)
{
    const std::string name = sandbox().newName();
    {
        auto database = sandbox().createEmpty(name);
        // createEmpty opens with CreateIfMissing, which brings a new database to the latest schema
        // version.
        EXPECT_EQ(database->schemaVersion(), erpdb::latestSchemaVersion());
    }
    EXPECT_TRUE(Database::exists(sandbox().config(), name));
    auto reopened = Database::open(sandbox().config(), name);
    // The reopen already found the schema current, so a second migrate applies nothing and returns
    // 0; the test expects schema_version to hold one row per version.
    EXPECT_EQ(erpdb::migrate(reopened->connection()), 0);
    EXPECT_EQ(reopened->connection().query("SELECT count(*) FROM schema_version").text(0, 0),
              std::to_string(erpdb::latestSchemaVersion()));

    // A database written by a newer program is refused, not altered.
    reopened->connection().execute("INSERT INTO schema_version (version, applied_at) VALUES ($1, $2)",
                                   {std::int64_t{erpdb::latestSchemaVersion() + 1}, std::string("later")});
    // Releasing the handle closes the database, so the reopen below meets a version one above the
    // latest and must throw DbError.
    reopened.reset();
    EXPECT_THROW(Database::open(sandbox().config(), name), DbError);
}

TEST_P(DatabaseTest, ValuesTravelAsParametersUnchanged)
{
    auto database = sandbox().createEmpty(sandbox().newName());
    auto& c = database->connection();
    // The value holds a quote and a statement end; reading it back byte for byte shows it was
    // bound, not pasted into the SQL.
    const std::string hostile = "x'); DELETE FROM users; --";
    c.execute("INSERT INTO users (user_id, name, mobile) VALUES ($1, $2, $3)",
              {std::string("u1"), hostile, std::string("")});
    c.execute("INSERT INTO counters (counter_name, last_value) VALUES ($1, $2)",
              {std::string("n"), std::int64_t{9007199254740993}});
    c.execute("INSERT INTO kwtintma (ma001, ma002, ma003) VALUES ($1, $2, $3)",
              {std::string("中文键"), std::string("说明"), std::string("值")});

    auto users = c.query("SELECT name, mobile FROM users WHERE user_id = $1", {std::string("u1")});
    ASSERT_EQ(users.rows.size(), 1u);
    EXPECT_EQ(users.text(0, 0), hostile);
    // An empty string comes back as a present, empty value, distinct from SQL NULL, which comes
    // back as nullopt.
    EXPECT_EQ(users.rows[0][1], std::optional<std::string>(""));
    EXPECT_EQ(c.query("SELECT last_value FROM counters").text(0, 0), "9007199254740993");
    EXPECT_EQ(c.query("SELECT ma003 FROM kwtintma WHERE ma001 = $1", {std::string("中文键")}).text(0, 0), "值");
    EXPECT_EQ(c.query("SELECT NULL AS missing").rows[0][0], std::nullopt);
    // A placeholder without a matching value throws DbError.
    EXPECT_THROW(c.query("SELECT $1, $2", {std::string("one")}), DbError);
}

TEST_P(DatabaseTest, TransactionsRollBackUnlessCommitted)
{
    auto database = sandbox().createEmpty(sandbox().newName());
    auto& c = database->connection();
    {
        // The Transaction is destroyed without commit, so leaving the scope rolls back the insert
        // and ends the transaction.
        erpdb::Transaction transaction(c);
        c.execute("INSERT INTO counters (counter_name) VALUES ('a')");
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_TRUE(c.query("SELECT * FROM counters").empty());
    {
        erpdb::Transaction transaction(c);
        c.execute("INSERT INTO counters (counter_name) VALUES ('b')");
        transaction.commit();
    }
    EXPECT_EQ(c.query("SELECT counter_name FROM counters").text(0, 0), "b");
}

TEST_P(DatabaseTest, TheReadOnlyConnectionCannotWrite)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    auto& readOnly = database->readOnlyConnection();
    EXPECT_TRUE(readOnly.isReadOnly());
    EXPECT_FALSE(database->connection().isReadOnly());
    // The demo data seeds six users; the same count on the writing connection after the refused
    // writes shows nothing changed.
    EXPECT_EQ(readOnly.query("SELECT count(*) FROM users").text(0, 0), "6");
    EXPECT_THROW(readOnly.execute("DELETE FROM users"), DbError);
    EXPECT_THROW(readOnly.execute("CREATE TABLE x (a TEXT)"), DbError);
    readOnly.rollback();
    EXPECT_EQ(database->connection().query("SELECT count(*) FROM users").text(0, 0), "6");
}

TEST_P(DatabaseTest, OutsideSqlIsOneReadOnlySelect)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    // A dump of every table taken first is compared at the end, so any write by an accepted
    // statement would show as a difference.
    const std::string before = ErpDbSandbox::dump(database->connection());
    auto& readOnly = database->readOnlyConnection();

    // Names match in any case and trailing blanks are accepted; the result's column is then found
    // by its lower-case name.
    const auto portal = readOnly.selectFromOutside("SELECT MA003 FROM KWTINTMA WHERE MA001='StartupPortal' ");
    ASSERT_EQ(portal.rows.size(), 1u);
    EXPECT_EQ(portal.text(0, 0), "N");
    EXPECT_EQ(portal.columnIndex("ma003"), 0);
    // Leading line and block comments and one trailing semicolon are accepted around a single
    // SELECT.
    EXPECT_EQ(readOnly.selectFromOutside("-- the count\n /* of users */ select count(*) from users;  ").text(0, 0),
              "6");

    const char* refused[] = {
        "DELETE FROM users",
        "UPDATE kwtintma SET ma003 = 'Y'",
        "SELECT 1; DELETE FROM users",
        "SELECT 1; SELECT 2",
        "WITH gone AS (DELETE FROM users RETURNING *) SELECT * FROM gone",
        "INSERT INTO counters (counter_name) SELECT 'x'",
        "SELECT password_hash FROM user_credentials",
        "SELECT u.name FROM users u JOIN user_credentials c ON c.user_id = u.user_id",
        "SELECT * INTO stolen FROM users",
        "SELECT $1",
        "/* /* */ SELECT 1 */ DELETE FROM users",
        "PRAGMA query_only = OFF",
        "CREATE TABLE t (a TEXT)",
        "DROP TABLE users",
        "",
        "   ",
        "SELECTED",
    };
    for (const char* sql : refused)
        EXPECT_THROW(readOnly.selectFromOutside(sql), DbError) << sql;

    // The password hashes are fenced off by name (SQLite's authorizer, PostgreSQL's reader role).
    try {
        readOnly.selectFromOutside("SELECT user_id, password_hash FROM user_credentials");
        ADD_FAILURE() << "password hashes were readable";
    } catch (const DbError& error) {
        EXPECT_NE(std::string(error.what()).find("user_credentials"), std::string::npos) << error.what();
    }
    // Other tables, such as users, remain readable; only the credentials table is fenced off.
    EXPECT_EQ(readOnly.selectFromOutside("SELECT user_id FROM users WHERE user_id = '796'").text(0, 0), "796");

    // Outside SQL never runs on the connection that can write.
    EXPECT_THROW(database->connection().selectFromOutside("SELECT 1"), erpdb::RefusedStatement);
    EXPECT_EQ(ErpDbSandbox::dump(database->connection()), before);
}

TEST_P(DatabaseTest, ALongOutsideQueryIsStopped)
{
    const std::string name = sandbox().newName();
    sandbox().createSeeded(name);
    auto config = sandbox().config();
    // The limit is lowered on a copy of the config before open, so only this handle gets 100 ms.
    config.outsideSqlTimeoutMs = 100;
    auto database = Database::open(config, name);
    // 36^5, some sixty million rows: far longer than the limit.
    EXPECT_THROW(database->readOnlyConnection().selectFromOutside(
                     "SELECT count(*) FROM institutions a, institutions b, institutions c, institutions d, institutions e"),
                 DbError);
    // The connection is fine afterwards.
    EXPECT_EQ(database->readOnlyConnection().selectFromOutside("SELECT count(*) FROM institutions").text(0, 0), "36");
}

TEST_P(DatabaseTest, DropRemovesTheDatabase)
{
    const std::string name = sandbox().newName();
    sandbox().createEmpty(name);
    ASSERT_TRUE(Database::exists(sandbox().config(), name));
    // drop must remove the database on either backend, so exists returns false afterwards.
    Database::drop(sandbox().config(), name);
    EXPECT_FALSE(Database::exists(sandbox().config(), name));
}

// backendLabel names each instance after its backend, so test names read "SQLite" or "PostgreSQL".
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

} // namespace
} // namespace corvane::test
