/*
 * Tests the Validator service from the fixture's manager. CheckValue takes a table code, a kind, a
 * database name, the full key array and an out argument, and answers whether the record exists,
 * with the record row in the out argument. QueryData takes leading keys and answers an array of
 * rows. The tests fix where each record element lies, that a missing record clears the out
 * argument, that condition schemes are visible only to their creator, and that bad input raises
 * DispatchError and leaves the database unchanged. They also check that the BaseLimited scope
 * narrows institutions only, with every test run on both backends.
 */
#include "services_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane::test {
namespace {

using erpdb::Backend;

class ValidatorTest : public ServicesTest {
protected:
    // The helpers share callValidator so that the out argument is read back after each call.
    bool check(const char* table, const char* kind, const Variant& keys, Variant& row)
    {
        return callValidator(validator(), "CheckValue", table, kind, dbName(), keys, row);
    }
    bool query(const char* table, const char* kind, const Variant& keys, Variant& rows)
    {
        return callValidator(validator(), "QueryData", table, kind, dbName(), keys, rows);
    }
    void setScope(const Variant& baseLimited)
    {
        // ProductID is set before the scope, matching how the scope cases are run.
        setMember(validator(), "ProductID", 9);
        setMember(validator(), "BaseLimited", baseLimited);
    }
};

// The record elements that the module reads, at the positions it reads them.
TEST_P(ValidatorTest, RecordsHoldWhatTheModuleReadsWhereItReadsIt)
{
    // The Chinese scheme name is passed as a bound parameter rather than written into the SQL
    // text.
    database().connection().execute(
        "INSERT INTO condition_schemes (ncondition, creator, programme, create_date, scondition, vcondition)"
        " VALUES ($1, '796', 'BANKLIST', '20240501', 'cbo01.itemindex;', '9')",
        {std::string("我的方案")});

    struct {
        const char* desc;
        const char* table;
        const char* kind;
        Variant keys;
        // highBound fixes the row's length, while elements checks only the listed positions.
        std::int32_t highBound;
        std::map<int, const char*> elements;
    } cases[] = {
        {"program record", "ADMMB", "01", texts({"BANKLIST"}), 7,
         {{0, "金融机构清单"}, {4, "Y"}, {7, "Financial Institution List"}}},
        {"program rules", "ADMMB", "11", texts({"BANKLIST"}), 3, {{3, "N"}}},
        {"scheme", "GENES", "01", texts({"我的方案", "796", "BANKLIST"}), 5, {{0, "我的方案"}, {4, "cbo01.itemindex;"}}},
        {"report defaults", "CMSMT", "01", texts({"BANKLIST"}), 11,
         {{0, "N01"}, {1, "Y"}, {3, "本报表仅供内部使用"}, {4, "如有疑问请洽财务部"}, {5, ""}, {6, "S01"}, {7, "Y"},
          {9, "制表："}, {10, "审核："}, {11, "核准："}}},
        {"note", "CMSMS", "01", texts({"1", "N02"}), 5,
         {{0, "N02"}, {1, "机密资料，请勿外传"}, {2, "打印后请妥善保管"}, {3, "违者依公司规定处理"}}},
        {"sign-in", "CMSMS", "01", texts({"2", "S02"}), 5, {{1, "经办："}, {2, "主管："}, {3, ""}}},
        {"web report site", "CMSMA", "02", texts({""}), 2, {{0, "http://127.0.0.1:8088/webreport"}}},
        {"institution", "CMSMO", "02", texts({"1001"}), 7,
         {{0, "1001"}, {1, "华岳商业银行"}, {3, "本国银行"}, {4, "1"}}},
        {"user", "KWTMA", "04", texts({"796"}), 4,
         {{0, "796"}, {1, "王小明"}, {2, "13800000796"}, {3, "xiaoming.wang@example.com"}}},
    };
    for (const auto& c : cases) {
        Variant row;
        ASSERT_TRUE(check(c.table, c.kind, c.keys, row)) << c.desc;
        ASSERT_TRUE(row.isArray()) << c.desc;
        // Every row is 0-based, so a high bound of 7 means eight elements.
        EXPECT_EQ(row.bounds(), (ArrayBounds{0, c.highBound})) << c.desc;
        for (const auto& [index, text] : c.elements)
            EXPECT_EQ(row.at(index), Variant(text)) << c.desc << " element " << index;
    }
}

TEST_P(ValidatorTest, QueryDataTakesLeadingKeysAndAnswersRows)
{
    Variant rows;
    // Only the note type "1" is given, so all three notes of that type come back, N01 to N03.
    ASSERT_TRUE(query("CMSMS", "01", texts({"1"}), rows));
    ASSERT_EQ(rows.bounds(), (ArrayBounds{0, 2}));
    EXPECT_EQ(rows.at(0).at(0), Variant("N01"));
    EXPECT_EQ(rows.at(2).at(0), Variant("N03"));
    EXPECT_EQ(rows.at(1).bounds(), (ArrayBounds{0, 5}));

    // An empty key array answers every institution, 36 in the seed.
    ASSERT_TRUE(query("CMSMO", "02", Variant::arrayOf(std::vector<Variant>{}), rows));
    EXPECT_EQ(rows.bounds().count(), 36);

    // With every key it finds the one record, as an array of one row.
    ASSERT_TRUE(query("ADMMB", "01", texts({"BANKLIST"}), rows));
    // Even a full key answers an array of rows, here a single row.
    EXPECT_EQ(rows.bounds(), (ArrayBounds{0, 0}));
    EXPECT_EQ(rows.at(0).at(0), Variant("金融机构清单"));

    // Keys with other bounds are read from low to high.
    Variant oneBased = Variant::array({{1, 2}});
    // Keys bounded 1..2 are read in order, so "2" is the first key and "S03" the second.
    oneBased.at(1) = "2";
    oneBased.at(2) = "S03";
    ASSERT_TRUE(query("CMSMS", "01", oneBased, rows));
    EXPECT_EQ(rows.at(0).at(1), Variant("会计："));
}

TEST_P(ValidatorTest, AMissingRecordIsFalseWithAnEmptyRow)
{
    struct {
        const char* desc;
        const char* table;
        const char* kind;
        Variant keys;
    } cases[] = {
        {"unknown program", "ADMMB", "01", texts({"NOPE"})},
        {"program code in another case", "ADMMB", "01", texts({"banklist"})},
        {"unknown note", "CMSMS", "01", texts({"1", "S01"})},
        {"unknown site", "CMSMA", "02", texts({"intranet"})},
        {"unknown institution", "CMSMO", "02", texts({"0000"})},
        {"scheme of another user", "GENES", "01", texts({"x", "102", "BANKLIST"})},
        {"key that looks like SQL", "CMSMO", "02", texts({"1001' OR '1'='1"})},
    };
    for (const auto& c : cases) {
        // Presetting "stale" shows that a failed check replaces whatever the out argument held.
        Variant row = "stale";
        EXPECT_FALSE(check(c.table, c.kind, c.keys, row)) << c.desc;
        EXPECT_TRUE(row.isEmpty()) << c.desc;
    }
    Variant rows = "stale";
    // There are no notes of type "3", so QueryData answers false and also clears its out argument.
    EXPECT_FALSE(query("CMSMS", "01", texts({"3"}), rows));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_P(ValidatorTest, SchemesOfOtherUsersReadAsMissing)
{
    // Three users each own a scheme with the same name and program.
    for (const char* user : {"796", "102", "205"})
        database().connection().execute(
            "INSERT INTO condition_schemes (ncondition, creator, programme, create_date, scondition, vcondition)"
            " VALUES ('same', $1, 'BANKLIST', '20240501', '', $2)",
            {std::string(user), std::string("values of ") + user});

    Variant row;
    // The record exists, but its creator is not the session user, so it is reported missing.
    EXPECT_FALSE(check("GENES", "01", texts({"same", "102", "BANKLIST"}), row));
    EXPECT_TRUE(row.isEmpty());
    EXPECT_TRUE(check("GENES", "01", texts({"same", "796", "BANKLIST"}), row));
    // Leading keys that leave the creator open answer the caller's scheme only.
    for (const Variant& keys : {texts({"same"}), texts({})}) {
        Variant rows;
        ASSERT_TRUE(query("GENES", "01", keys, rows));
        ASSERT_EQ(rows.bounds().count(), 1);
        // Element 5 holds the scheme's values, which tell the three users' rows apart.
        EXPECT_EQ(rows.at(0).at(5), Variant("values of 796"));
    }
    Variant rows = "stale";
    // Naming another creator explicitly finds nothing.
    EXPECT_FALSE(query("GENES", "01", texts({"same", "205"}), rows));
}

TEST_P(ValidatorTest, BadInputIsAClearErrorAndChangesNothing)
{
    // The dump is compared at the end to show that no rejected call wrote anything.
    const std::string before = ErpDbSandbox::dump(database().connection());
    Variant nested = Variant::arrayOf({texts({"1001"})});
    Variant twoDimensions = Variant::array({{0, 0}, {0, 0}});
    struct {
        const char* desc;
        const char* member;
        Variant table;
        Variant kind;
        Variant db;
        Variant keys;
    } cases[] = {
        {"unknown table", "CheckValue", "XXXXX", "01", dbName(), texts({"a"})},
        {"unknown kind", "CheckValue", "ADMMB", "99", dbName(), texts({"BANKLIST"})},
        {"lookup-only table kind", "QueryData", "CMSMO", "01", dbName(), texts({})},
        {"keys not an array", "CheckValue", "ADMMB", "01", dbName(), "BANKLIST"},
        {"keys Empty", "CheckValue", "ADMMB", "01", dbName(), Variant()},
        {"keys nested", "CheckValue", "CMSMO", "02", dbName(), nested},
        {"keys of two dimensions", "CheckValue", "CMSMO", "02", dbName(), twoDimensions},
        {"too few keys to check", "CheckValue", "CMSMS", "01", dbName(), texts({"1"})},
        {"too many keys to check", "CheckValue", "ADMMB", "01", dbName(), texts({"BANKLIST", "x"})},
        {"too many keys to query", "QueryData", "ADMMB", "01", dbName(), texts({"BANKLIST", "x"})},
        {"key is an object", "CheckValue", "ADMMB", "01", dbName(), Variant::arrayOf({manager()})},
        {"table is an array", "CheckValue", texts({"ADMMB"}), "01", dbName(), texts({"BANKLIST"})},
        {"database that does not exist", "CheckValue", "ADMMB", "01", "NOPE", texts({"BANKLIST"})},
        {"database name with a path", "CheckValue", "ADMMB", "01", "../" + dbName(), texts({"BANKLIST"})},
        {"database name with SQL", "QueryData", "ADMMB", "01", "x\"; DROP DATABASE y; --", texts({})},
        {"empty database name", "QueryData", "ADMMB", "01", "", texts({})},
    };
    for (const auto& c : cases) {
        Variant out = "stale";
        EXPECT_THROW(callValidator(validator(), c.member, c.table, c.kind, c.db, c.keys, out), DispatchError)
            << c.desc;
    }
    std::vector<Variant> fourArguments{"ADMMB", "01", dbName(), texts({"BANKLIST"})};
    // Without the fifth, out argument the call is refused.
    EXPECT_THROW(invokeMember(validator(), "CheckValue", fourArguments), DispatchError);
    EXPECT_THROW(setMember(validator(), "ProductID", "not a number"), DispatchError);
    // BaseLimited must be a text, not an array.
    EXPECT_THROW(setMember(validator(), "BaseLimited", texts({"x"})), DispatchError);

    // A failed call on an unknown database did not create it.
    EXPECT_FALSE(erpdb::Database::exists(sandbox().config(), "NOPE"));
    EXPECT_EQ(ErpDbSandbox::dump(database().connection()), before);
}

TEST_P(ValidatorTest, TheDataScopeNarrowsInstitutions)
{
    struct {
        const char* desc;
        Variant baseLimited;
        int visible;
        bool sees1001;
        bool sees3001;
    } cases[] = {
        {"no scope", "", 36, true, true},
        {"scope of everything", "\x03" "0\x03", 36, true, true},
        {"kinds 1 and 2", "KIND\x03" "2\x03" "1\x03" "2\x03", 8, true, false},
        {"kinds as wide text", u"KIND\x03" "1\x03" "3\x03", 4, false, true},
        {"two codes", "CODE\x03" "2\x03" "1001\x03" "2001\x03", 2, true, false},
        {"unreadable scope", "KIND\x03" "5\x03" "1\x03", 0, false, false},
        {"unknown mode", "DEPT\x03" "1\x03" "FIN\x03", 0, false, false},
    };
    for (const auto& c : cases) {
        // Each case sets ProductID and the scope again on the validator.
        setScope(c.baseLimited);
        Variant rows;
        const bool any = query("CMSMO", "02", texts({}), rows);
        EXPECT_EQ(any, c.visible > 0) << c.desc;
        // rows is read only when the query succeeded; otherwise the visible count must be zero.
        EXPECT_EQ(any ? rows.bounds().count() : 0, c.visible) << c.desc;
        Variant row;
        EXPECT_EQ(check("CMSMO", "02", texts({"1001"}), row), c.sees1001) << c.desc;
        EXPECT_EQ(check("CMSMO", "02", texts({"3001"}), row), c.sees3001) << c.desc;
        // Tables that hold no institutions are not narrowed.
        EXPECT_TRUE(check("ADMMB", "01", texts({"BANKLIST"}), row)) << c.desc;
    }
    // The scope set here is read back as given, and ProductID keeps the value setScope wrote.
    setScope("KIND\x03" "1\x03" "9\x03");
    EXPECT_EQ(getMember(validator(), "BaseLimited"), Variant("KIND\x03" "1\x03" "9\x03"));
    EXPECT_EQ(getMember(validator(), "ProductID"), Variant(9));
}

INSTANTIATE_TEST_SUITE_P(Backends, ValidatorTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

} // namespace
} // namespace corvane::test
