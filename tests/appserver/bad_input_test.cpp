// Calls with bad arguments get an error text or an error, and leave the database as it was.
#include "appserver_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;

class BadInputTest : public AppServerTest {
protected:
    // A full dump of the database, compared before and after the calls to show that refused calls
    // wrote nothing.
    std::string stored() { return ErpDbSandbox::dump(db()); }
};

// Wraps "bottom" in depth one-element arrays; depth 2 gives [["bottom"]].
Variant nested(int depth)
{
    Variant value("bottom");
    for (int i = 0; i < depth; ++i)
        value = Variant::arrayOf({value});
    return value;
}

Variant withOptionValue(Variant conditions, Variant value)
{
    // conditions.at(2) is the 1-based values array, so its at(2) is the value of the second
    // caption, which jobConditions sets to the text "20240515".
    conditions.at(2).at(2) = std::move(value);
    return conditions;
}

Variant scheme(Variant name, Variant user, Variant date, Variant replace)
{
    // Seven elements in the order this test sends InsertConTable. Only name, user, date and the
    // final flag vary; program BANKLIST and the two fixed texts stay the same.
    return Variant::arrayOf({std::move(name), std::move(user), std::move(date), "BANKLIST", "a.text;", "x\r\n", std::move(replace)});
}

TEST_P(BadInputTest, IsRefusedAndWritesNothing)
{
    const std::string before = stored();
    Variant shortEnvironment = jobConditions(dbName(), "796");
    // Replaces the 14-slot environment with three slots at indices 1..3, which is fewer than the
    // "at least 9" check allows.
    shortEnvironment.at(0) = Variant::arrayOf({"BANKLIST", 9, 1}, 1);
    Variant textMode = jobConditions(dbName(), "796");
    // Slot 10 normally holds the integer mode; here it holds the text "0".
    textMode.at(0).at(10) = Variant("0");
    Variant alarmFive = jobConditions(dbName(), "796");
    // Slot 12 gets 5, one past the limit of 4 that the case's description names.
    alarmFive.at(0).at(12) = Variant(5);
    // 1 << 20 gives 1,048,576 bytes, so the fifty copies in large add up to about 50 MiB of
    // condition data.
    const std::string fiftyMegabytes(1 << 20, 'x');
    std::vector<Variant> large(50, Variant(fiftyMegabytes));

    // Each case names the member, builds its arguments through a function, and gives a substring
    // the error must contain. The lambdas capture this or & to reach dbName and the arrays
    // prepared above.
    struct {
        const char* desc;
        const char* member;
        std::function<std::vector<Variant>()> args;
        const char* expect;
    } cases[] = {
        {"missing argument", "LoadTable", [] { return std::vector<Variant>{}; }, "takes 1 argument"},
        {"extra argument", "Request", [this] { return std::vector<Variant>{jobConditions(dbName(), "796"), "more"}; }, "takes 1 argument"},
        {"not an array", "LoadTable", [] { return std::vector<Variant>{"796"}; }, "must be an array"},
        {"array of the wrong size", "DeleteConTable", [] { return std::vector<Variant>{Variant::arrayOf({"a", "796"})}; }, "must have 3 elements"},
        {"user of the wrong type", "InsertConTable", [] { return std::vector<Variant>{scheme("n", 796, "20240515", false)}; }, "must be a text"},
        {"date not of eight digits", "InsertConTable", [] { return std::vector<Variant>{scheme("n", "796", "2024-05-15", false)}; }, "eight digits"},
        {"impossible date", "InsertConTable", [] { return std::vector<Variant>{scheme("n", "796", "20240231", false)}; }, "eight digits"},
        {"flag of the wrong type", "InsertConTable", [] { return std::vector<Variant>{scheme("n", "796", "20240515", "abc")}; }, "must be a boolean"},
        {"blank scheme name", "InsertConTable", [] { return std::vector<Variant>{scheme("  ", "796", "20240515", false)}; }, "is empty"},
        {"name over its length", "InsertConTable", [] { return std::vector<Variant>{scheme(std::string(300, 'n'), "796", "20240515", false)}; }, "longer than"},
        {"name that is not UTF-8", "InsertConTable", [] { return std::vector<Variant>{scheme("ab\xFF", "796", "20240515", false)}; }, "not valid UTF-8"},
        {"user with a NUL", "InsertConTable", [] { return std::vector<Variant>{scheme("n", std::string("796\0x", 5), "20240515", false)}; }, "NUL"},
        {"workstation that is not UTF-8", "Request1", [this] { return std::vector<Variant>{jobConditions(dbName(), "796"), "WS\xC3"}; }, "not valid UTF-8"},
        {"program code over its length", "LoadTable", [] { return std::vector<Variant>{Variant::arrayOf({"796", std::string(65, 'P')})}; }, "longer than 64"},
        {"program code that is a path", "Request", [this] { Variant c = jobConditions(dbName(), "796"); c.at(0).at(1) = Variant("../../tmp/evil"); return std::vector<Variant>{c}; }, "letters, digits"},
        {"conditions of 4 elements", "Request", [this] { Variant c = jobConditions(dbName(), "796"); c.redimHigh(3); c.at(3) = Variant::arrayOf({1}); return std::vector<Variant>{c}; }, "3 elements"},
        {"short environment", "Request", [&] { return std::vector<Variant>{shortEnvironment}; }, "at least 9"},
        {"generation mode as text", "Request", [&] { return std::vector<Variant>{textMode}; }, "must be an integer"},
        {"alarm code past 4", "Request", [&] { return std::vector<Variant>{alarmFive}; }, "the alarm code (environment 12)"},
        {"arrays 1000 deep", "Request", [this] { return std::vector<Variant>{withOptionValue(jobConditions(dbName(), "796"), nested(1000))}; }, "deeper than"},
        {"50 MB of conditions", "Request1", [&] { return std::vector<Variant>{withOptionValue(jobConditions(dbName(), "796"), Variant::arrayOf(large)), "WS"}; }, "larger than"},
        {"unknown member", "DropTable", [] { return std::vector<Variant>{}; }, "no method 'DropTable'"},
        {"unknown provider", "ReadDataSet", [] { return std::vector<Variant>{"pvdOther"}; }, "no provider"},
        {"rename to another user", "ChangeConName", [] { return std::vector<Variant>{Variant::arrayOf({"a", "796", "BANKLIST"}), Variant::arrayOf({"b", "102", "BANKLIST"})}; }, "keeps its user"},
        {"status of a time that is text", "UpdateStatus1", [] { return std::vector<Variant>{"202405150001", "m", "now"}; }, "date-time"},
    };
    for (const auto& c : cases) {
        // c.args() is called only here, so each case's arguments are built when that case runs.
        const std::string failure = failureOf(server(), c.member, c.args());
        EXPECT_THAT(failure, HasSubstr(c.expect)) << c.desc;
        // ErrorDescript must answer exactly the same text right after each refused call, whether
        // the failure came back as text or was raised.
        EXPECT_EQ(invokeMember(server(), "ErrorDescript").toText(), failure) << c.desc;
    }
    // Checked once after every case has run, so a write left by any one of them fails it.
    EXPECT_EQ(stored(), before) << "nothing half-written";

    // The server still answers.
    EXPECT_TRUE(invokeMember(server(), "Request", {jobConditions(dbName(), "796")}).isText());
}

TEST_P(BadInputTest, RemoteCallersActOnlyForThemselves)
{
    if (!remote())
        GTEST_SKIP() << "the in-process server trusts its own process";
    const std::string before = stored();
    // A full scheme owned by user 102, while this connection is logged in as 796.
    const auto other = Variant::arrayOf({"s", "102", "20240515", "BANKLIST", "", "", true});
    struct {
        const char* desc;
        const char* member;
        std::vector<Variant> args;
    } cases[] = {
        {"schemes of another user", "LoadTable", {Variant::arrayOf({"102", "BANKLIST"})}},
        {"saving for another user", "InsertConTable", {other}},
        {"deleting another's scheme", "DeleteConTable", {Variant::arrayOf({"s", "102", "BANKLIST"})}},
        {"renaming another's scheme", "ChangeConName", {Variant::arrayOf({"s", "102", "BANKLIST"}), Variant::arrayOf({"t", "102", "BANKLIST"})}},
        {"rights of another user", "GetPower", {Variant::arrayOf({dbName(), "102", "BANKLIST", ""})}},
        {"a job for another user", "Request", {jobConditions(dbName(), "102")}},
        {"a run for another user", "Request1", {jobConditions(dbName(), "102"), "WS"}},
    };
    // Each call names user 102 from a connection logged in as 796, so each must be refused with
    // the same text.
    for (auto& c : cases)
        EXPECT_THAT(failureOf(server(), c.member, c.args), HasSubstr("cannot act for user 102")) << c.desc;
    EXPECT_EQ(stored(), before);

    // Another user's requests and schemes stay out of reach.
    auto otherUser = connectAs("102");
    const std::string theirs = invokeMember(otherUser->appServer(), "Request1", {jobConditions(dbName(), "102"), "WS"}).toText();
    EXPECT_EQ(invokeMember(otherUser->appServer(), "InsertConTable", {other}), Variant(""));
    // User 796 tries to set the status of 102's request and must get the same "no request" answer
    // as for one that does not exist.
    EXPECT_THAT(failureOf(server(), "UpdateStatus1", {theirs, "hijack", Variant::dateTime(45427.0)}), HasSubstr("no request"));
    // schemes() lists 796's schemes for BANKLIST, which must stay empty even though 102 has just
    // saved one.
    EXPECT_EQ(schemes().recordCount(), 0u);
    // The refused status change left 102's request as "registered".
    EXPECT_EQ(db().query("SELECT status FROM job_requests WHERE request_no = $1", {theirs}).text(0, 0), "registered");
}

// Runs every test for both backends and both transports, four combinations in all, named by
// serverParamLabel.
INSTANTIATE_TEST_SUITE_P(Servers, BadInputTest, CORVANE_APPSERVER_PARAMS, serverParamLabel);

} // namespace
} // namespace corvane::test
