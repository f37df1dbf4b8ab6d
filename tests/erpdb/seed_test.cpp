/*
 * Checks, on SQLite and on PostgreSQL alike, what seeding leaves in a fresh database. It covers a
 * message catalogue holding every code the module uses in three languages, the demo company's
 * settings, program record and institutions, and users whose passwords are kept only as salted
 * hashes. Most tests take a seeded database from the sandbox the fixture gives per backend and
 * read it back through the erpdb query functions or plain SQL. The password tests also set
 * passwords and check when a change becomes due. The last test checks which stored hash formats
 * verifyPassword accepts.
 */
#include "erpdb_sandbox.h"

#include "erpdb/company_data.h"
#include "erpdb/password.h"
#include "erpdb/records.h"
#include "erpdb/seed.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace corvane::test {
namespace {

using erpdb::Backend;
using erpdb::TextLanguage;

class SeedTest : public BothBackends {};

// Counts "%s" placeholders and fails the current test on any other use of '%'. For "a%sb%s" the
// search finds '%' at 1 and then at 4, so the count is 2. Stepping two past each hit skips the
// 's'. A '%' at the very end makes the next search start past the end, which returns npos.
int placeholders(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
        EXPECT_TRUE(at + 1 < text.size() && text[at + 1] == 's') << "only %s placeholders: " << text;
        ++count;
    }
    return count;
}

TEST_P(SeedTest, TheCatalogueAnswersEveryCodeOfTheModule)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    auto& c = database->connection();
    // Every code the module reports or fetches, with the number of arguments it passes.
    struct {
        char type;
        int number;
        int arguments;
    } codes[] = {
        {'E', 1, 1}, {'E', 5, 1},  {'E', 6, 0},  {'E', 13, 1}, {'E', 30, 1}, {'E', 36, 0},     {'E', 37, 0},
        {'E', 38, 0}, {'E', 100082, 2}, {'W', 2, 3}, {'W', 3, 3}, {'W', 4, 1}, {'W', 14, 0}, {'I', 3, 0},
        {'I', 4, 1}, {'I', 5, 0}, {'I', 8, 0},  {'I', 9, 0},  {'I', 10, 0}, {'I', 11, 0},    {'R', 100235, 0},
        {'R', 100236, 0}, {'R', 200235, 0},
    };
    for (const auto& code : codes) {
        // The label, such as "E;1", only names the failing code in the messages.
        const std::string label = std::string(1, code.type) + ";" + std::to_string(code.number);
        for (auto language : {TextLanguage::Simplified, TextLanguage::Traditional, TextLanguage::English}) {
            const auto text = erpdb::messageText(c, code.type, code.number, language);
            // Every code must be present in every language; a missing one stops the test before
            // *text is read.
            ASSERT_TRUE(text) << label;
            EXPECT_FALSE(text->empty()) << label;
            EXPECT_EQ(placeholders(*text), code.arguments) << label << " " << *text;
        }
    }
    EXPECT_EQ(*erpdb::messageText(c, 'I', 4, TextLanguage::Simplified), "作业已提交，请求单号：%s");
    EXPECT_EQ(*erpdb::messageText(c, 'I', 4, TextLanguage::Traditional), "作業已提交，請求單號：%s");
    EXPECT_EQ(*erpdb::messageText(c, 'I', 4, TextLanguage::English), "The job was submitted. Request number: %s");
    // An unknown number and an unknown type letter both give no text at all, not an empty string.
    EXPECT_EQ(erpdb::messageText(c, 'E', 999999, TextLanguage::Simplified), std::nullopt);
    EXPECT_EQ(erpdb::messageText(c, 'X', 1, TextLanguage::Simplified), std::nullopt);
}

TEST_P(SeedTest, TheDemoCompanyHasItsSettingsProgramAndInstitutions)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    auto& c = database->connection();

    const auto settings = erpdb::systemSettings(c, erpdb::DemoCompany);
    ASSERT_TRUE(settings);
    // Copied into a map so each expected name can be looked up. The lookup is case-sensitive, so
    // the names below must match the stored spelling exactly.
    std::map<std::string, std::string> byName(settings->begin(), settings->end());
    for (const char* name : {"KWT002", "Sys001", "Sys002", "SYS007", "SYS008", "SYS009", "SYS010", "SYS026", "SYS181"})
        EXPECT_TRUE(byName.count(name)) << name;
    EXPECT_EQ(byName["Sys001"], "1");
    EXPECT_EQ(byName["Sys002"], "/");
    EXPECT_EQ(erpdb::systemSettings(c, "NOPE"), std::nullopt);

    // Looks up the demo program's record under "ADMMB" and "01" with no scope limit. Exactly one
    // row must come back, with the Chinese title in its first column and the English one in its
    // eighth.
    const auto program = erpdb::findRecords(c, "ADMMB", "01", {erpdb::DemoProgram}, erpdb::DataScope::everything());
    ASSERT_EQ(program.size(), 1u);
    EXPECT_EQ(program[0][0], "金融机构清单");
    EXPECT_EQ(program[0][7], "Financial Institution List");

    // Kinds are one character, so text order equals numeric order and row i holds kind i+1. Nine
    // kinds of at least three rows each need 27 rows, and the total must be exactly 36.
    const auto kinds = c.query("SELECT kind, count(*) FROM institutions GROUP BY kind ORDER BY kind");
    ASSERT_EQ(kinds.rows.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(kinds.text(i, 0), std::to_string(i + 1));
        EXPECT_GE(std::stoi(kinds.text(i, 1)), 3);
    }
    EXPECT_EQ(c.query("SELECT count(*) FROM institutions").text(0, 0), "36");
}

TEST_P(SeedTest, SeedingTwiceChangesNothing)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    const std::string before = ErpDbSandbox::dump(database->connection());
    // A second seed on an already seeded database must leave the dump unchanged, so seeding only
    // adds what is missing.
    erpdb::seedDemo(*database, {.generatedInstitutions = 0, .passwordIterations = 1000});
    EXPECT_EQ(ErpDbSandbox::dump(database->connection()), before);
}

TEST_P(SeedTest, OnlyTheDemoUserHasAKnownPassword)
{
    // Opened empty and seeded here rather than through the sandbox helper, so that the passwords
    // seedDemo returns can be read.
    auto database = erpdb::Database::open(sandbox().config(), sandbox().newName(), erpdb::OpenMode::CreateIfMissing);
    const auto given = erpdb::seedDemo(*database, {.generatedInstitutions = 0, .passwordIterations = 1000});
    auto& c = database->connection();
    // Maps each user to the password seeding printed for it; the demo user 796 gets none because
    // it keeps its own.
    std::map<std::string, std::string> passwords;
    for (const auto& [user, password] : given)
        passwords[user] = password;
    EXPECT_EQ(passwords.count("796"), 0u) << "the demo user keeps its known password";
    ASSERT_EQ(passwords.size(), 5u) << "001, 102, 205, 310 and 999";
    // Each case gives the expected login result and whether a password change is due.
    // activeUserPassword finds nothing for the inactive user 999 or for an unknown name, so both
    // expect false there, even though 999 was given a password.
    struct {
        const char* desc;
        std::string user;
        std::string password;
        bool ok;
        bool mustChange;
    } cases[] = {
        {"demo user with the demo password", "796", "796", true, false},
        {"demo user, wrong password", "796", "797", false, false},
        {"empty password", "796", "", false, false},
        {"administrator with its code", "001", "001", false, true},
        {"administrator with the printed password", "001", passwords["001"], true, true},
        {"another user with its code", "102", "102", false, true},
        {"another user with the printed password", "102", passwords["102"], true, true},
        {"another user's printed password", "205", passwords["102"], false, true},
        {"inactive user", "999", passwords["999"], false, false},
        {"unknown user", "nobody", "nobody", false, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(erpdb::checkUserPassword(c, k.user, k.password), k.ok) << k.desc;
        const auto stored = erpdb::activeUserPassword(c, k.user);
        // Written as stored && mustChange, so an absent record counts as no change due.
        EXPECT_EQ(stored && stored->mustChange, k.mustChange) << k.desc;
    }
    EXPECT_NE(passwords["001"], passwords["102"]);
    // The printed password must differ per user and be at least 20 characters long.
    EXPECT_GE(passwords["001"].size(), 20u);

    // The stored form is the scheme, the iteration count given to seedDemo, a 24-character salt
    // and a 44-character hash, all separated by '$'.
    const auto hash = c.query("SELECT password_hash FROM user_credentials WHERE user_id = '796'").text(0, 0);
    EXPECT_TRUE(std::regex_match(hash, std::regex(R"(pbkdf2-sha256\$1000\$[A-Za-z0-9+/=]{24}\$[A-Za-z0-9+/=]{44})")))
        << hash;
    // The clear password followed by '$' must not appear, so it is not kept as a field of the
    // hash.
    EXPECT_EQ(hash.find("796$"), std::string::npos);
    // No stored hash may contain any printed password. The password goes in as a bound parameter
    // inside the LIKE pattern.
    for (const auto& [user, password] : passwords)
        EXPECT_TRUE(
            c.query("SELECT 1 FROM user_credentials WHERE password_hash LIKE $1", {"%" + password + "%"}).empty())
            << "no clear password is stored";
}

TEST_P(SeedTest, APasswordIsChangeDueOnlyWhenAnAdministratorSetIt)
{
    auto database = sandbox().createSeeded(sandbox().newName());
    auto& c = database->connection();
    // An administrator's new password replaces the old one and makes a change due; the same call
    // made as the user clears that flag.
    erpdb::setUserPassword(c, "796", "a new one", 1000, erpdb::PasswordSetBy::Administrator);
    EXPECT_FALSE(erpdb::checkUserPassword(c, "796", "796"));
    EXPECT_TRUE(erpdb::checkUserPassword(c, "796", "a new one"));
    EXPECT_TRUE(erpdb::activeUserPassword(c, "796")->mustChange);
    erpdb::setUserPassword(c, "796", "chosen", 1000, erpdb::PasswordSetBy::User);
    EXPECT_FALSE(erpdb::activeUserPassword(c, "796")->mustChange);
}

TEST_P(SeedTest, GeneratedInstitutionsAreTheSameOnEveryRun)
{
    // Seeds the database with 450 generated institutions, whose codes start with 'G'.
    auto database = sandbox().createSeeded(sandbox().newName(), 450);
    auto& c = database->connection();
    EXPECT_EQ(c.query("SELECT count(*) FROM institutions WHERE code LIKE 'G%'").text(0, 0), "450");
    // Generating 50 more continues the numbering. The highest code becomes G0000500 and the count
    // 500, which only holds if the new codes start after the existing 450 rather than from 1.
    erpdb::generateInstitutions(c, 50);
    const auto last = c.query("SELECT max(code), count(*) FROM institutions WHERE code LIKE 'G%'");
    EXPECT_EQ(last.text(0, 0), "G0000500");
    EXPECT_EQ(last.text(0, 1), "500");

    // The same code gives the same row on either backend and in every database.
    const auto first = c.query("SELECT code, name, short_name, kind, swift_code, address, phone"
                               " FROM institutions WHERE code = 'G0000001'");
    ASSERT_EQ(first.rows.size(), 1u);
    auto other = sandbox().createEmpty(sandbox().newName());
    // The empty database gets the nine kinds under names other than the seeded ones. Generating
    // one institution there must give exactly the row G0000001 has in the seeded database, so the
    // row depends only on its code.
    other->connection().executeScript("INSERT INTO institution_kinds (kind, name) VALUES ('1','a'),('2','b'),"
                                      "('3','c'),('4','d'),('5','e'),('6','f'),('7','g'),('8','h'),('9','i')");
    erpdb::generateInstitutions(other->connection(), 1);
    EXPECT_EQ(other->connection().query("SELECT code, name, short_name, kind, swift_code, address, phone"
                                        " FROM institutions").rows,
              first.rows);
    // The kind is a single character and the code at most ten.
    EXPECT_EQ(first.text(0, 3).size(), 1u);
    EXPECT_LE(first.text(0, 0).size(), 10u);
}

TEST_P(SeedTest, CountersCountOnFromOne)
{
    // Counters start at 1 for each name and each name counts on its own, so starting "other" does
    // not disturb "request".
    auto database = sandbox().createEmpty(sandbox().newName());
    auto& c = database->connection();
    EXPECT_EQ(erpdb::nextCounterValue(c, "request"), 1);
    EXPECT_EQ(erpdb::nextCounterValue(c, "request"), 2);
    EXPECT_EQ(erpdb::nextCounterValue(c, "other"), 1);
    EXPECT_EQ(erpdb::nextCounterValue(c, "request"), 3);
}

// Runs every SeedTest on both backends, with backendLabel naming each instance.
INSTANTIATE_TEST_SUITE_P(Backends, SeedTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendLabel);

TEST(Password, HashesAreSaltedAndMalformedOnesNeverMatch)
{
    // Two hashes of one password differ, so each carries its own salt, yet both verify.
    const std::string a = erpdb::hashPassword("796", 1000);
    const std::string b = erpdb::hashPassword("796", 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(erpdb::verifyPassword("796", a));
    EXPECT_TRUE(erpdb::verifyPassword("796", b));

    // "pbkdf2-sha256$" is 14 characters, so the search from 14 finds the '$' after the iteration
    // count. In "pbkdf2-sha256$1000$..." that '$' is at 18, so the salt is the 24 characters from
    // 19.
    const std::string salt = a.substr(a.find('$', 14) + 1, 24);
    // Each bad entry reuses the real salt and hash of a, so only the named field is wrong and the
    // rejection must come from that field.
    struct {
        const char* desc;
        std::string stored;
    } bad[] = {
        {"empty", ""},
        {"clear text", "796"},
        {"other scheme", "md5$1000$" + salt + "$" + a.substr(a.rfind('$') + 1)},
        {"no iterations", "pbkdf2-sha256$$" + salt + "$" + a.substr(a.rfind('$') + 1)},
        {"zero iterations", "pbkdf2-sha256$0$" + salt + "$" + a.substr(a.rfind('$') + 1)},
        {"absurd iterations", "pbkdf2-sha256$999999999$" + salt + "$" + a.substr(a.rfind('$') + 1)},
        {"short hash", "pbkdf2-sha256$1000$" + salt + "$AAAA"},
        {"not base64", "pbkdf2-sha256$1000$" + salt + "$" + std::string(44, '*')},
        {"extra field", a + "$x"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(erpdb::verifyPassword("796", c.stored)) << c.desc;
}

} // namespace
} // namespace corvane::test
