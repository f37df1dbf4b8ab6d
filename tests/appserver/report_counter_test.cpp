// Every member of the server object, in-process and over gRPC, on both backends.
#include "appserver_fixture.h"

#include "appserver/call_arguments.h"
#include "erpdb/server_records.h"

#include <corvane/variant_codec.h>

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;

class ReportCounterTest : public AppServerTest {
protected:
    // The arguments are name, user, creation date, program, SCONDITION, VCONDITION and the replace
    // flag. The call returns "" on success or the refusal text.
    Variant insert(const Variant& name, const std::string& user, bool replace, const std::string& values = "v1\r\n")
    {
        return invokeMember(server(), "InsertConTable",
                            {Variant::arrayOf({name, user, "20240515", "BANKLIST", "cbo01.itemindex;", values, replace})});
    }
    // Returns the text of the last refusal or failure; a successful call resets it to "".
    std::string errorDescript() { return invokeMember(server(), "ErrorDescript").toText(); }
    std::string stored(const std::string& number, const std::string& column)
    {
        // Reads one column of one request row as text; an absent value reads as "".
        return db().query("SELECT " + column + " FROM job_requests WHERE request_no = $1", {number}).text(0, 0);
    }
};

TEST_P(ReportCounterTest, SchemesAreSavedListedRenamedAndDeleted)
{
    EXPECT_EQ(schemes().recordCount(), 0u);
    EXPECT_EQ(insert(u"月报", "796", false), Variant(""));
    EXPECT_EQ(insert("B", "796", false), Variant(""));

    // Saving under a name in use needs the replace flag.
    const Variant refused = insert(u"月报", "796", false, "other\r\n");
    EXPECT_THAT(refused.toText(), HasSubstr("exists already"));
    // The refusal text is also kept for ErrorDescript.
    EXPECT_EQ(errorDescript(), refused.toText());
    EXPECT_EQ(insert(u"月报", "796", true, "v2\r\n"), Variant(""));
    EXPECT_EQ(errorDescript(), "");

    appserver::DataSet data = schemes();
    ASSERT_EQ(data.recordCount(), 2u);
    EXPECT_EQ(data.fields(), (std::vector<std::string>{"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE", "SCONDITION", "VCONDITION"}));
    // Field names match without regard to case. "B" comes first because rows follow the index
    // order, not insertion order.
    EXPECT_EQ(data.value(0, "ncondition"), Variant("B")); // index order
    // A scheme is found by name, creator and program.
    const auto month = data.find({Variant("月报"), Variant("796"), Variant("BANKLIST")});
    ASSERT_TRUE(month);
    EXPECT_EQ(data.value(*month, "VCONDITION"), Variant("v2\r\n"));
    EXPECT_EQ(data.value(*month, "CREATE_DATE"), Variant("20240515"));
    EXPECT_EQ(data.value(*month, "SCONDITION"), Variant("cbo01.itemindex;"));

    const auto key = [](const char* name) { return Variant::arrayOf({name, "796", "BANKLIST"}); };
    EXPECT_EQ(invokeMember(server(), "ChangeConName", {key("月报"), key("季报")}), Variant(""));
    // Renaming onto a name in use is refused, just as saving is without the replace flag.
    EXPECT_THAT(invokeMember(server(), "ChangeConName", {key("季报"), key("B")}).toText(), HasSubstr("exists already"));
    EXPECT_THAT(invokeMember(server(), "ChangeConName", {key("无"), key("新")}).toText(), HasSubstr("no scheme"));
    EXPECT_EQ(invokeMember(server(), "DeleteConTable", {key("B")}), Variant(""));
    // A second delete of the same key reports the missing scheme.
    EXPECT_THAT(invokeMember(server(), "DeleteConTable", {key("B")}).toText(), HasSubstr("no scheme named B"));

    data = schemes();
    ASSERT_EQ(data.recordCount(), 1u);
    EXPECT_EQ(data.value(0, "NCONDITION"), Variant("季报"));
    EXPECT_EQ(data.value(0, "VCONDITION"), Variant("v2\r\n"));
}

TEST_P(ReportCounterTest, SchemeNamesHoldTwentyGbkBytes)
{
    EXPECT_EQ(insert(std::string(20, 'a'), "796", false), Variant(""));
    EXPECT_THAT(insert(std::string(21, 'a'), "796", false).toText(), HasSubstr("longer than 20 bytes"));
    // Ten of these characters take 2 bytes each in GBK, 20 in all, and are accepted; in UTF-8 they
    // would be 30. Eleven make 22 and are refused.
    EXPECT_EQ(insert(u"一二三四五六七八九十", "796", false), Variant(""));
    EXPECT_THAT(insert(u"一二三四五六七八九十一", "796", false).toText(), HasSubstr("longer than 20 bytes"));
    EXPECT_EQ(schemes().recordCount(), 2u);
}

TEST_P(ReportCounterTest, ListsOnlyTheUsersOwnSchemesOfTheProgram)
{
    // Another user's scheme and a scheme of another program must both stay out of the list.
    erpdb::insertScheme(db(), {"别人的", "102", "BANKLIST", "20240101", "", ""});
    erpdb::insertScheme(db(), {"他程序", "796", "OTHER", "20240101", "", ""});
    EXPECT_EQ(insert("mine", "796", false), Variant(""));
    const appserver::DataSet data = schemes();
    ASSERT_EQ(data.recordCount(), 1u);
    EXPECT_EQ(data.value(0, "NCONDITION"), Variant("mine"));
}

TEST_P(ReportCounterTest, GetPowerGivesTheRightsAndScopeOfTheUser)
{
    const Variant power = invokeMember(server(), "GetPower", {Variant::arrayOf({dbName(), "796", "BANKLIST", ""})});
    ASSERT_TRUE(power.isArray());
    // The result is indexed 1 to 5, not from 0.
    EXPECT_EQ(power.bounds(), (ArrayBounds{1, 5}));
    EXPECT_EQ(power.at(1), Variant("Y,Y,Y,YYYYYYYY"));
    EXPECT_EQ(power.at(3), Variant("*"));
    EXPECT_EQ(power.at(4), Variant(""));
    // Entry 5 is a count followed by the scope values; with no scope it is just {0}.
    EXPECT_EQ(power.at(5), Variant::arrayOf({Variant(std::int64_t{0})}));

    // A scope of its own: mode and the values after their count.
    db().execute("UPDATE program_permissions SET scope_mode = 'KIND', scope_values = '1, 3' WHERE user_id = '796'");
    const Variant scoped = invokeMember(server(), "GetPower", {Variant::arrayOf({dbName(), "796", "BANKLIST", ""})});
    EXPECT_EQ(scoped.at(4), Variant("KIND"));
    // "1, 3" is split at the comma and the blanks are dropped, giving a count of 2 then "1" and
    // "3".
    EXPECT_EQ(scoped.at(5), Variant::arrayOf({Variant(std::int64_t{2}), Variant("1"), Variant("3")}));

    // No rights at all: nothing granted and a scope that shows nothing.
    db().execute("DELETE FROM program_permissions WHERE user_id = '796'");
    const Variant none = invokeMember(server(), "GetPower", {Variant::arrayOf({dbName(), "796", "BANKLIST", ""})});
    EXPECT_EQ(none.at(1), Variant(""));
    EXPECT_EQ(none.at(4), Variant("NONE"));

    EXPECT_THAT(failureOf(server(), "GetPower", {Variant::arrayOf({"NOSUCHDB", "796", "BANKLIST", ""})}),
                HasSubstr("does not exist"));
}

TEST_P(ReportCounterTest, RequestStoresTheConditionsWholeUnderItsOwnNumber)
{
    std::vector<std::string> numbers;
    // Generation modes 0, 1 and 2 are tried in turn; each call should take the next number.
    for (int mode = 0; mode <= 2; ++mode) {
        const Variant sent = jobConditions(dbName(), "796", mode);
        const Variant number = invokeMember(server(), "Request", {sent});
        ASSERT_TRUE(number.isText()) << number;
        numbers.push_back(number.toText());
        // Eight digits: each run's report key (its number and "0001") is its own.
        EXPECT_TRUE(std::regex_match(numbers.back(), std::regex("[0-9]{8}"))) << numbers.back();
        // The conditions go through JSON and back; equality with what was sent shows the variant
        // kinds and array bounds are kept.
        EXPECT_EQ(variantFromJson(stored(numbers.back(), "conditions")), sent) << "kinds and bounds survive";
        EXPECT_EQ(stored(numbers.back(), "status"), "queued") << "every job waits for the runner";
        EXPECT_EQ(stored(numbers.back(), "generation_mode"), std::to_string(mode));
        EXPECT_EQ(stored(numbers.back(), "user_id"), "796");
        EXPECT_EQ(stored(numbers.back(), "program_code"), "BANKLIST");
        EXPECT_EQ(stored(numbers.back(), "report_key"), numbers.back() + "0001");
    }
    EXPECT_EQ(stored(numbers[2], "run_at"), "2024-05-16 09:00:00");
    // For mode 2, next_run_at equals run_at, so the runner holds the job until that time.
    EXPECT_EQ(stored(numbers[2], "next_run_at"), "2024-05-16 09:00:00") << "a job at a time runs then";
    EXPECT_EQ(stored(numbers[0], "next_run_at"), stored(numbers[0], "created_at")) << "a queued job runs at once";
    EXPECT_EQ(std::stoll(numbers[1]) - std::stoll(numbers[0]), 1);
    EXPECT_EQ(std::stoll(numbers[2]) - std::stoll(numbers[1]), 1);

    // The fourth argument asks for a periodic job; its first run is still the form's run time.
    const std::string periodic = invokeMember(server(), "Request", {jobConditions(dbName(), "796", 2, true)}).toText();
    EXPECT_EQ(stored(periodic, "status"), "queued");
    EXPECT_EQ(stored(periodic, "next_run_at"), "2024-05-16 09:00:00") << "the first run is the form's run time";
    EXPECT_EQ(variantFromJson(stored(periodic, "conditions")), jobConditions(dbName(), "796", 2, true));
}

TEST_P(ReportCounterTest, Request1RegistersARunAndUpdateStatus1FinishesIt)
{
    const std::string number = invokeMember(server(), "Request1", {jobConditions(dbName(), "796"), "WS-07"}).toText();
    EXPECT_EQ(stored(number, "status"), "registered");
    // With no next_run_at, the runner never takes the request; only UpdateStatus1 finishes it.
    EXPECT_EQ(stored(number, "next_run_at"), "") << "a registered run is the workstation's, not the runner's";
    EXPECT_EQ(stored(number, "workstation"), "WS-07");

    // The time is a day count with a fraction: 0.75 of a day is 18 hours, so the stored time is
    // 18:00:00. The call returns an empty variant.
    EXPECT_EQ(invokeMember(server(), "UpdateStatus1", {number, "报表完成", Variant::dateTime(45427.75)}), Variant());
    EXPECT_EQ(stored(number, "status"), "finished");
    EXPECT_EQ(stored(number, "message"), "报表完成");
    EXPECT_EQ(stored(number, "finished_at"), "2024-05-15 18:00:00");

    // After a failed Request1 the module sends the number "ERROR"; that fails, and says so.
    EXPECT_THAT(failureOf(server(), "UpdateStatus1", {"ERROR", "", Variant::dateTime(45427.75)}),
                HasSubstr("no request ERROR"));
    EXPECT_THAT(errorDescript(), HasSubstr("no request ERROR"));
    // Reading ErrorDescript leaves it set, so two reads match.
    EXPECT_EQ(errorDescript(), errorDescript()) << "asking does not clear it";
}

// Each test runs once for every server parameter, in-process and over gRPC, on each backend.
INSTANTIATE_TEST_SUITE_P(Servers, ReportCounterTest, CORVANE_APPSERVER_PARAMS, serverParamLabel);

} // namespace
} // namespace corvane::test
