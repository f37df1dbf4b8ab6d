/*
 * Tests the lookup window's F2GetData member, which takes the 19-element request built by
 * lookupRequest, shows the rows of a table kind through the context's LookupDialogs and answers
 * the rows chosen. Each test scripts the user through ScriptedDialogs: onShow inspects, searches
 * or collects the LookupData while it is on screen, and each queued choices entry is the row
 * indexes one dialog returns. The scope tests use BaseLimited texts that pair a mode with a count
 * and that many values, each ended by \x03. The scope is taken from the session's user and
 * program, and the validator keeps to it as well. ShowInputDay and GetPhrase pass through the date
 * and phrase dialogs, and every test runs on SQLite and PostgreSQL.
 */
#include "services_fixture.h"

#include "erpdb/seed.h"
#include "shell/services/lookup_data.h"
#include "shell/services/services_context.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using erpdb::Backend;

class LookupWindowTest : public ServicesTest {
protected:
    // Passes the whole request as a single argument, the form F2GetData expects.
    Variant f2(const Variant& request) { return invokeMember(lookupWindow(), "F2GetData", {request}); }
};

TEST_P(LookupWindowTest, InstitutionsOfTheChosenKindAreOffered)
{
    std::vector<std::string> offered;
    dialogs().onShow = [&](shell::LookupData& data) {
        for (std::size_t i = 0; i < data.rows().rows.size(); ++i)
            offered.push_back(data.rows().text(i, 0));
    };
    // Index 1 among the offered 9001 to 9004 is what makes the answer's code "9002".
    dialogs().choices.push_back({1});
    // The filter's one text "9" selects the institution kind, and the last argument false asks for
    // a single row.
    const Variant answer = f2(lookupRequest("CMSMO", "02", texts({"9"}), false));
    EXPECT_EQ(offered, (std::vector<std::string>{"9001", "9002", "9003", "9004"}));
    // Even a single choice comes back as an array of one row, bounds 0..0, with each row bounded
    // 0..7.
    ASSERT_EQ(answer.bounds(), (ArrayBounds{0, 0}));
    const Variant& row = answer.at(0);
    EXPECT_EQ(row.bounds(), (ArrayBounds{0, 7}));
    EXPECT_EQ(row.at(0), Variant("9002"));
    EXPECT_EQ(row.at(1), Variant("云城东区邮局"));
    EXPECT_EQ(row.at(3), Variant("邮局"));

    // "全部" sends an empty kind: every institution.
    offered.clear();
    // No choice is queued for this call, so the dialog returns nothing and only the offered count
    // is checked.
    f2(lookupRequest("CMSMO", "02", texts({""}), true));
    EXPECT_EQ(offered.size(), 36u);
}

TEST_P(LookupWindowTest, AnswersFollowTheMultiRowFlag)
{
    struct {
        const char* desc;
        bool multi;
        std::vector<std::size_t> chosen;
        std::vector<const char*> codes;
    } cases[] = {
        {"one row", false, {2}, {"1003"}},
        {"single selection keeps the first", false, {2, 0}, {"1003"}},
        {"several rows in the order chosen", true, {2, 0}, {"1003", "1001"}},
        {"rows out of range are skipped", true, {99, 1}, {"1002"}},
        {"nothing chosen", true, {}, {}},
    };
    for (const auto& c : cases) {
        // Each case queues exactly one answer for its own dialog, so the cases do not consume each
        // other's choices.
        dialogs().choices.push_back(c.chosen);
        const Variant answer = f2(lookupRequest("CMSMO", "02", texts({"1"}), c.multi));
        if (c.codes.empty()) {
            // With no rows chosen the answer is Empty, not an empty array.
            EXPECT_TRUE(answer.isEmpty()) << c.desc;
            continue;
        }
        // Tracing the cases: with multi false, {2, 0} answers only index 2 ("1003"); with multi
        // true, {99, 1} drops 99 and answers "1002".
        ASSERT_EQ(answer.bounds().count(), static_cast<int>(c.codes.size())) << c.desc;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(answer.at(static_cast<int>(i)).at(0), Variant(c.codes[i])) << c.desc;
    }
    // Without a user nothing is chosen.
    dialogs().choices.clear();
    // The queue is empty here, so chooseRows returns no rows, the same as a user who cancels.
    EXPECT_TRUE(f2(lookupRequest("KWTMA", "04", Variant(), false)).isEmpty());
}

TEST_P(LookupWindowTest, NotesUsersAndTheirColumns)
{
    dialogs().choices.push_back({0});
    // Kind "2" of the notes table offers the sign-in rows, and choice 0 answers S01 with its three
    // label columns.
    const Variant note = f2(lookupRequest("CMSMS", "01", texts({"2"}), false));
    EXPECT_EQ(note.at(0), texts({"S01", "三级签核", "制表：", "审核：", "核准："}));

    std::size_t offeredUsers = 0;
    dialogs().onShow = [&](shell::LookupData& data) { offeredUsers = data.rows().rows.size(); };
    // Index 4 is the last of the five users offered.
    dialogs().choices.push_back({4});
    const Variant user = f2(lookupRequest("KWTMA", "04", Variant(), false));
    EXPECT_EQ(offeredUsers, 5u) << "the inactive user is not offered";
    EXPECT_EQ(user.at(0), texts({"796", "王小明", "13800000796", "xiaoming.wang@example.com", "FIN"}));
}

TEST_P(LookupWindowTest, TheDialogStartsAtTheTextAndCanSearch)
{
    std::optional<std::size_t> start;
    std::vector<std::string> found;
    dialogs().onShow = [&](shell::LookupData& data) {
        // startRow is read before any search, so it reflects the request's text "5003".
        start = data.startRow();
        data.setSearch("渔会");
        for (std::size_t i = 0; i < data.rows().rows.size(); ++i)
            found.push_back(data.rows().text(i, 0));
        // This search is left in place when the dialog closes; the next call's dialog is checked
        // on its own.
        data.setSearch("70_");
    };
    // An empty selection is queued, so the call answers nothing and only the dialog state is
    // checked.
    dialogs().choices.push_back({});
    f2(lookupRequest("CMSMO", "02", texts({""}), true, "5003"));
    ASSERT_TRUE(start);
    // "5003" sits at index 18 among the 36 institutions offered.
    EXPECT_EQ(*start, 18u);
    EXPECT_EQ(found, (std::vector<std::string>{"7001", "7002", "7003", "7004"}));

    dialogs().onShow = [&](shell::LookupData& data) {
        data.setSearch("70_");
        EXPECT_TRUE(data.rows().empty()) << "\"_\" is a character, not a wildcard";
        data.setSearch("yc");
        EXPECT_TRUE(data.rows().empty()) << "codes match from their start";
        data.setSearch("900");
        // The prefix "900" matches the four codes 9001 to 9004.
        EXPECT_EQ(data.rows().rows.size(), 4u);
        start = data.startRow();
    };
    // "ZZZ" matches no row, and startRow stays unset even after a search that leaves four rows.
    f2(lookupRequest("CMSMO", "02", texts({""}), true, "ZZZ"));
    EXPECT_FALSE(start);
}

TEST_P(LookupWindowTest, TheDataScopeNarrowsTheOffer)
{
    std::vector<std::string> offered;
    // offered is cleared on each showing, so an empty list proves the dialog was shown with no
    // rows rather than not shown.
    dialogs().onShow = [&](shell::LookupData& data) {
        offered.clear();
        for (std::size_t i = 0; i < data.rows().rows.size(); ++i)
            offered.push_back(data.rows().text(i, 0));
    };
    // A CODE scope of two values offers just those two codes.
    f2(lookupRequest("CMSMO", "02", texts({""}), true, "", "CODE\x03" "2\x03" "1001\x03" "9004\x03"));
    EXPECT_EQ(offered, (std::vector<std::string>{"1001", "9004"}));
    // Scope and filter both apply: kind 1 from the scope and kind 9 from the filter leave nothing.
    f2(lookupRequest("CMSMO", "02", texts({"9"}), true, "", "KIND\x03" "1\x03" "1\x03"));
    EXPECT_TRUE(offered.empty());
    // A count that is not a number makes the scope unreadable, and an unreadable scope offers
    // nothing.
    f2(lookupRequest("CMSMO", "02", texts({""}), true, "", "KIND\x03" "x\x03"));
    EXPECT_TRUE(offered.empty());
}

// The form's scope element is a wish: the database's record of the session's user for
// the program decides, and a wish may narrow that record but never widen it.
TEST_P(LookupWindowTest, TheScopeIsTheRecordOfTheUserNotTheFormsWish)
{
    // This wish names kinds 1 and 9.
    const std::string fromKinds1And9 = "KIND\x03" "2\x03" "1\x03" "9\x03";
    struct {
        const char* user;
        const char* program;
        std::string declared;
        std::vector<std::string> offered;
    } cases[] = {
        {"205", "BANKLIST", "", {"1001", "2001"}},
        {"205", "BANKLIST", "CODE\x03" "3\x03" "1001\x03" "9004\x03" "2001\x03", {"1001", "2001"}},
        {"205", "BANKLIST", "CODE\x03" "1\x03" "2001\x03", {"2001"}},
        {"205", "BANKLIST", fromKinds1And9, {"1001", "2001"}},
        {"205", "PAYROLL", "", {}},
        {"205", "", "CODE\x03" "1\x03" "2001\x03", {"2001"}},
        {"205", "", "", {}},
        {"999", "BANKLIST", "", {}},
        {"796", "BANKLIST", "CODE\x03" "2\x03" "1001\x03" "9004\x03", {"1001", "9004"}},
    };
    const auto shared = managerObject().sharedContext();
    for (const auto& c : cases) {
        // Each case has a context of its own whose session user is c.user, sharing the config and
        // the scripted dialogs.
        auto context = std::make_shared<shell::ServicesContext>(
            shared->config, shell::ManagerSession{c.user, erpdb::DemoCompany, dbName()});
        context->dialogs = shared->dialogs;
        // The program passed here is the one whose scope record applies.
        const Variant manager(std::shared_ptr<Dispatch>(std::make_shared<shell::ManagerObject>(context, c.program)));
        std::vector<std::string> offered;
        dialogs().onShow = [&](shell::LookupData& data) {
            for (std::size_t i = 0; i < data.rows().rows.size(); ++i)
                offered.push_back(data.rows().text(i, 0));
        };
        Variant request = lookupRequest("CMSMO", "02", texts({""}), true, "", c.declared);
        // Element 18 is always "796", so any difference between cases comes from the session user.
        request.at(18) = Variant("796"); // the request's own user element decides nothing
        // The request goes through Com_F2Window of this case's manager, not the fixture's.
        invokeMember(invokeMember(manager, "Com_F2Window"), "F2GetData", {request});
        EXPECT_EQ(offered, c.offered) << c.user << " " << c.program << " " << c.declared;

        const Variant validator = invokeMember(manager, "Com_Validator");
        // The validator is given the same declared wish as the lookup request.
        setMember(validator, "BaseLimited", Variant(c.declared));
        Variant row;
        // CheckValue of 9004 must succeed exactly when 9004 was offered in the lookup.
        EXPECT_EQ(callValidator(validator, "CheckValue", "CMSMO", "02", dbName(), texts({"9004"}), row),
                  std::find(c.offered.begin(), c.offered.end(), "9004") != c.offered.end())
            << "the validator keeps to the same scope: " << c.user << " " << c.program;
    }
}

TEST_P(LookupWindowTest, BadRequestsAreClearErrors)
{
    // The dump is compared at the end to show that failed requests write nothing.
    const std::string before = ErpDbSandbox::dump(database().connection());
    Variant shortRequest = lookupRequest("CMSMO", "02", texts({""}), false);
    // Cutting the high bound to 17 leaves 18 elements, one fewer than required.
    shortRequest.redimHigh(17);
    struct {
        const char* desc;
        Variant request;
    } cases[] = {
        {"not an array", "CMSMO"},
        {"18 elements", shortRequest},
        {"unknown table", lookupRequest("XXXXX", "01", Variant(), false)},
        {"validator-only kind", lookupRequest("ADMMB", "01", Variant(), false)},
        {"filter not an array", lookupRequest("CMSMO", "02", "1", false)},
        {"nested filter", lookupRequest("CMSMO", "02", Variant::arrayOf({texts({"1"})}), false)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(f2(c.request), DispatchError) << c.desc;

    Variant badFlag = lookupRequest("CMSMO", "02", texts({"1"}), false);
    // Element 3 is the multi-row flag and must be a boolean.
    badFlag.at(3) = "maybe";
    EXPECT_THROW(f2(badFlag), DispatchError);
    Variant noDatabase = lookupRequest("CMSMO", "02", texts({"1"}), false);
    // Element 6 is the database name, and an unknown database is an error.
    noDatabase.at(6) = "NOPE";
    EXPECT_THROW(f2(noDatabase), DispatchError);
    // No bad request reached the dialog.
    EXPECT_EQ(dialogs().shown, 0);
    EXPECT_EQ(ErpDbSandbox::dump(database().connection()), before);
}

TEST_P(LookupWindowTest, DatesAndPhrasesComeFromTheDialogs)
{
    // The second date is not eight digits, so the second call below answers an empty text.
    dialogs().dates = {"20240131", "2024-01-31"};
    EXPECT_EQ(invokeMember(lookupWindow(), "ShowInputDay", {Variant::arrayOf({true, "20240101", dbName()})}),
              Variant("20240131"));
    // true asks for the ROC calendar, and the scripted dialog records the request as "roc <base
    // date> <database>".
    EXPECT_EQ(dialogs().lastDateRequest, "roc 20240101 " + dbName());
    EXPECT_EQ(invokeMember(lookupWindow(), "ShowInputDay", {Variant::arrayOf({false, "20240101", dbName()})}),
              Variant("")) << "a date that is not eight digits is no date";
    // The date queue is empty by now, so the dialog's empty answer is passed back.
    EXPECT_EQ(invokeMember(lookupWindow(), "ShowInputDay", {Variant::arrayOf({false, "", dbName()})}), Variant(""));
    // ShowInputDay needs the three-element array; one element or a bare text is refused.
    EXPECT_THROW(invokeMember(lookupWindow(), "ShowInputDay", {texts({"20240101"})}), DispatchError);
    EXPECT_THROW(invokeMember(lookupWindow(), "ShowInputDay", {"20240101"}), DispatchError);

    dialogs().phrases = {"常用短语"};
    EXPECT_EQ(invokeMember(lookupWindow(), "GetPhrase", {"796", dbName(), 4242}), Variant("常用短语"));
    // The single queued phrase was used by the call before, so this one answers empty.
    EXPECT_EQ(invokeMember(lookupWindow(), "GetPhrase", {"796", dbName(), 4242}), Variant(""));
    // The window argument must be numeric.
    EXPECT_THROW(invokeMember(lookupWindow(), "GetPhrase", {"796", dbName(), "window"}), DispatchError);
}

// Each test runs once per backend, labelled by backendLabel.
INSTANTIATE_TEST_SUITE_P(Backends, LookupWindowTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

} // namespace
} // namespace corvane::test
