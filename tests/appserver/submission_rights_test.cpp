// Request and Request1 store a job only for a program the caller has rights on, in a
// company of a database the caller belongs to, under the program's own server class and
// over institutions inside the caller's data scope as the database records it.
#include "appserver_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;

/// User 205 has rights on BANKLIST only and sees institutions 1001 and 2001.
class SubmissionRightsTest : public AppServerTest {
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        if (IsSkipped())
            return;
        if (remote())
            m_caller = connectAs("205");
    }
    Variant caller() const { return m_caller ? m_caller->appServer() : server(); }

    /// A BANKLIST job of user 205 over every kind (cbo01) and the institution numbers `numbers` (sp02).
    Variant job(Variant numbers) const
    {
        Variant conditions = jobConditions(dbName(), "205");
        conditions.at(1) = Variant::arrayOf({Variant::arrayOf({Variant(u"金融机构类别"), Variant(u"cbo01")}),
                                             Variant::arrayOf({Variant(u"金融机构编号"), Variant(u"sp02")})},
                                            1);
        conditions.at(2) = Variant::arrayOf({Variant::arrayOf({Variant(u"A"), Variant(u"全部")}), std::move(numbers)}, 1);
        return conditions;
    }
    static Variant range(const char* begin, const char* final) { return Variant::arrayOf({"\x04", begin, final}); }
    static Variant list(std::vector<const char*> codes)
    {
        std::vector<Variant> items{Variant("\x05")};
        for (const char* code : codes)
            items.push_back(Variant::arrayOf({code, "name"}));
        return Variant::arrayOf(std::move(items));
    }
    static Variant withEnvironment(Variant conditions, int number, Variant value)
    {
        conditions.at(0).at(number) = std::move(value);
        return conditions;
    }
    std::string storedCount() { return db().query("SELECT count(*) FROM job_requests").text(0, 0); }

private:
    std::unique_ptr<appserver::ServerConnection> m_caller;
};

TEST_P(SubmissionRightsTest, RefusesJobsOutsideTheCallersRights)
{
    const Variant inScope = range("1001", "1001");
    struct {
        const char* desc;
        Variant conditions;
        const char* refusal;
    } cases[] = {
        {"a program without rights", withEnvironment(job(inScope), 1, "PAYROLL"), "has no rights on program PAYROLL"},
        {"a program in another case", withEnvironment(job(inScope), 1, "banklist"), "has no rights on program banklist"},
        {"another company", withEnvironment(job(inScope), 4, "OTHERCO"), "\"OTHERCO\" is not a company"},
        {"no company", withEnvironment(job(inScope), 4, ""), "is not a company"},
        {"an unknown database", withEnvironment(job(inScope), 6, "NOSUCHDB"), "does not exist"},
        {"no database", withEnvironment(job(inScope), 6, ""), "names no company database"},
        {"a foreign server class", withEnvironment(job(inScope), 8, "Evil.Class"), "is not program BANKLIST's own"},
        {"every institution number", job(range("0000", "9999")), "outside user 205's data scope (CODE 1001,2001): 1002, 1003"},
        {"open bounds", job(range("", "")), "outside user 205's data scope"},
        {"a range past the scope", job(range("1001", "2001")), "(CODE 1001,2001): 1002, 1003, 1004"},
        {"a list with a foreign code", job(list({"1001", "9004"})), "data scope (CODE 1001,2001): 9004"},
        {"no numbers at all", jobConditions(dbName(), "205"), "outside user 205's data scope"},
        {"numbers that are no range or list", job(Variant::arrayOf({"x", "1001"})), "neither a range nor a list"},
    };
    for (const char* member : {"Request", "Request1"}) {
        for (auto& c : cases) {
            std::vector<Variant> args{c.conditions};
            if (std::string(member) == "Request1")
                args.push_back("WS");
            EXPECT_THAT(failureOf(caller(), member, args), HasSubstr(c.refusal)) << member << ": " << c.desc;
        }
    }
    EXPECT_EQ(storedCount(), "0");

    // Inside the scope: a single code, a list of its codes and a kind whose institutions it holds.
    db().execute("UPDATE program_permissions SET scope_mode = 'KIND', scope_values = '1' WHERE user_id = '205'");
    Variant kindOne = job(range("", ""));
    kindOne.at(2).at(1) = Variant::arrayOf({Variant(u"1"), Variant(u"银行")});
    EXPECT_THAT(failureOf(caller(), "Request", {job(range("", ""))}), HasSubstr("(KIND 1): 2001"));
    const std::string number = invokeMember(caller(), "Request1", {kindOne, "WS"}).toText();
    EXPECT_EQ(db().query("SELECT server_class FROM job_requests WHERE request_no = $1", {number}).text(0, 0),
              "BANKLISTS.Class1");
    db().execute("UPDATE program_permissions SET scope_mode = 'CODE', scope_values = '1001,2001' WHERE user_id = '205'");
    invokeMember(caller(), "Request", {job(list({"1001", "2001"}))});
    invokeMember(caller(), "Request", {withEnvironment(job(range("2001", "2001")), 8, "")});
    EXPECT_EQ(storedCount(), "3");

    // Rights taken away after the form was opened: the job is refused.
    db().execute("DELETE FROM program_permissions WHERE user_id = '205'");
    EXPECT_THAT(failureOf(caller(), "Request", {job(range("1001", "1001"))}), HasSubstr("has no rights on program BANKLIST"));
    db().execute("UPDATE users SET active = 'N' WHERE user_id = '205'");
    // (a remote session of an inactive user ends at its next call)
    EXPECT_THAT(failureOf(caller(), "Request", {job(range("1001", "1001"))}),
                HasSubstr(remote() ? "" : "not an active user"));
    EXPECT_EQ(storedCount(), "3");
}

INSTANTIATE_TEST_SUITE_P(Servers, SubmissionRightsTest, CORVANE_APPSERVER_PARAMS, serverParamLabel);

} // namespace
} // namespace corvane::test
