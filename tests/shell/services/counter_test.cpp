/*
 * Tests the counter service's GetCounter in its SIMPLESQL form on SQLite and on PostgreSQL: a
 * function name, an argument array of a query and a field name, and a company and database pair.
 * The fixture's simpleSql sends these three the way the service receives them. The refusal tests
 * dump the whole database before and after, so a refusal that still wrote something fails. The two
 * backends word their refusals differently, so messages are matched per backend.
 */
#include "services_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using erpdb::Backend;

class CounterTest : public ServicesTest {
protected:
    Variant simpleSql(const Variant& name, const Variant& arguments)
    {
        // The third argument names the DEMO company and the fixture's database.
        return invokeMember(counter(), "GetCounter", {name, arguments, texts({"DEMO", dbName().c_str()})});
    }
};

TEST_P(CounterTest, SimpleSqlAnswersTheModulesSettingQueries)
{
    // The two queries the completion notice sends, as it sends them.
    const Variant portal = simpleSql("SIMPLESQL", texts({"SELECT MA003 FROM KWTINTMA WHERE MA001='StartupPortal' ", "MA003"}));
    // The answer is an array of rows, each row an array holding the chosen field as text.
    ASSERT_TRUE(portal.isArray());
    ASSERT_EQ(portal.bounds(), (ArrayBounds{0, 0}));
    EXPECT_EQ(portal.at(0), texts({"N"}));

    const Variant service = simpleSql("SIMPLESQL", texts({"SELECT MA003 FROM KWTINTMA WHERE MA001='Portal WS' ", "MA003"}));
    // A setting stored empty comes back as an empty text.
    EXPECT_EQ(service.at(0).at(0), Variant(""));

    // Any case of the function name; the field chosen by name; no rows: an empty array.
    const Variant users = simpleSql("SimpleSQL", texts({"select user_id, name from users order by user_id", "NAME"}));
    // The demo data holds six users; ordered by user_id, the first is the administrator.
    EXPECT_EQ(users.bounds().count(), 6);
    EXPECT_EQ(users.at(0), texts({"系统管理员"}));
    const Variant none = simpleSql("simplesql", texts({"SELECT ma003 FROM kwtintma WHERE ma001 = 'nothing'", "ma003"}));
    ASSERT_TRUE(none.isArray());
    EXPECT_EQ(none.bounds().count(), 0);
    // The count comes back as the text "36", so values are returned as text whatever their column
    // type.
    EXPECT_EQ(simpleSql("SIMPLESQL", texts({"SELECT count(*) AS n FROM institutions"})).at(0).at(0), Variant("36"));
}

TEST_P(CounterTest, SimpleSqlRunsOneReadOnlySelectOnly)
{
    const std::string before = ErpDbSandbox::dump(database().connection());
    struct {
        const char* desc;
        Variant name;
        Variant arguments;
    } cases[] = {
        {"delete", "SIMPLESQL", texts({"DELETE FROM users", ""})},
        {"update", "SIMPLESQL", texts({"UPDATE kwtintma SET ma003 = 'Y'", "ma003"})},
        {"a second statement", "SIMPLESQL", texts({"SELECT 1 AS a; DELETE FROM users", "a"})},
        {"writing common table expression",
         "SIMPLESQL", texts({"WITH d AS (DELETE FROM users RETURNING user_id) SELECT user_id FROM d", "user_id"})},
        {"password hashes", "SIMPLESQL", texts({"SELECT password_hash FROM user_credentials", "password_hash"})},
        {"a parameter", "SIMPLESQL", texts({"SELECT $1 AS a", "a"})},
        {"a field the query lacks", "SIMPLESQL", texts({"SELECT ma003 FROM kwtintma", "ma001"})},
        {"an unknown function", "NEXTNUMBER", texts({"x", "y"})},
        {"arguments not an array", "SIMPLESQL", "SELECT 1"},
        {"no query", "SIMPLESQL", texts({})},
        {"three arguments", "SIMPLESQL", texts({"SELECT 1 AS a", "a", "b"})},
        {"nested arguments", "SIMPLESQL", Variant::arrayOf({texts({"SELECT 1"}), "a"})},
    };
    // Writes, a second statement, a writing common table expression, credential hashes,
    // parameters, a field the query lacks, an unknown function and malformed arguments must all
    // raise DispatchError.
    for (const auto& c : cases)
        EXPECT_THROW(simpleSql(c.name, c.arguments), DispatchError) << c.desc;

    const Variant query = texts({"SELECT 1 AS a", "a"});
    // The third argument must be a two-entry array naming a database that exists; leaving it out
    // is refused as well.
    EXPECT_THROW(invokeMember(counter(), "GetCounter", {"SIMPLESQL", query, texts({"DEMO"})}), DispatchError);
    EXPECT_THROW(invokeMember(counter(), "GetCounter", {"SIMPLESQL", query, "DEMO"}), DispatchError);
    EXPECT_THROW(invokeMember(counter(), "GetCounter", {"SIMPLESQL", query, texts({"DEMO", "NOPE"})}), DispatchError);
    EXPECT_THROW(invokeMember(counter(), "GetCounter", {"SIMPLESQL", query}), DispatchError);
    // The unchanged dump shows that none of the refused calls wrote anything.
    EXPECT_EQ(ErpDbSandbox::dump(database().connection()), before);
}

TEST_P(CounterTest, SimpleSqlKeepsOtherUsersRecordsAndTheLibraryOutOfReachAndItsAnswersSmall)
{
    const bool sqlite = GetParam() == Backend::SQLite;
    // A scheme made by another creator gives the schemes case a row that must stay hidden.
    database().connection().execute("INSERT INTO condition_schemes (ncondition, creator, programme) VALUES ('s', '102', 'BANKLIST')");
    const std::string before = ErpDbSandbox::dump(database().connection());
    // 36 institutions joined with themselves: 36^4 rows.
    const auto rows = [](const std::string& column, int tables) {
        std::string sql = "SELECT " + column + " AS v FROM institutions a";
        for (int t = 1; t < tables; ++t)
            sql += ", institutions t" + std::to_string(t);
        return sql;
    };
    // Hex of a 1,500,000-byte zeroblob is 3,000,000 characters on SQLite, and repeat gives
    // 2,000,000 on PostgreSQL; both are over the 1048576-byte limit in the PostgreSQL message.
    const std::string repeat = sqlite ? "hex(zeroblob(1500000))" : "repeat('x', 2000000)";
    // One kilobyte per row over 46,656 rows is about 46.6 MB, well over the 16777216-byte limit.
    const std::string kilobyte = sqlite ? "printf('%.*c', 1000, 'x')" : "repeat('x', 1000)";
    struct Case {
        const char* desc;
        std::string query;
        const char* refusal;
    };
    std::vector<Case> cases = {
        {"the tokenizer's address", "SELECT hex(fts3_tokenizer('simple')) AS v", sqlite ? "not authorized" : "does not exist"},
        {"registering a tokenizer", "SELECT fts3_tokenizer('evil', x'4141414141414141') AS v", sqlite ? "not authorized" : "does not exist"},
        {"job requests", "SELECT conditions AS v FROM job_requests", sqlite ? "prohibited" : "permission denied"},
        {"schemes", "SELECT vcondition AS v FROM condition_schemes WHERE creator = '102'", sqlite ? "prohibited" : "permission denied"},
        {"sessions", "SELECT token_hash AS v FROM app_sessions", sqlite ? "prohibited" : "permission denied"},
        {"notices", "SELECT body AS v FROM notices", sqlite ? "prohibited" : "permission denied"},
        {"notice deliveries", "SELECT address AS v FROM notice_deliveries", sqlite ? "prohibited" : "permission denied"},
        {"sessions in a subquery", "SELECT (SELECT count(*) FROM app_sessions) AS v", sqlite ? "not authorized" : "permission denied"},
        {"a value of 2 MB", "SELECT " + repeat + " AS v", sqlite ? "too big" : "longer than 1048576 bytes"},
        {"1.7 million rows", rows("a.code", 4), "more than 100000 rows"},
        {"46 MB in 46656 rows", rows(kilobyte, 3), "larger than 16777216 bytes"},
    };
    if (sqlite) // one function step, where the time limit cannot reach, making a gigabyte
        cases.push_back({"a gigabyte made by one function", "SELECT length(randomblob(1000000000)) AS v", "too big"});
    for (const auto& c : cases) {
        // A case that answers is reported as a failure; only DispatchError is caught, so any other
        // exception fails the test.
        try {
            simpleSql("SIMPLESQL", texts({c.query.c_str(), "v"}));
            ADD_FAILURE() << c.desc << ": answered";
        } catch (const DispatchError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << c.desc << ": " << error.what();
        }
    }
    // The connection keeps serving, and answers up to the limits whole.
    EXPECT_EQ(simpleSql("SIMPLESQL", texts({(rows("a.code", 4) + " LIMIT 100000").c_str(), "v"})).bounds().count(), 100000);
    EXPECT_EQ(ErpDbSandbox::dump(database().connection()), before);
}

// backendLabel names each instance after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, CounterTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendLabel);

} // namespace
} // namespace corvane::test
