// Coded messages of the generic form: the formatter and its fallbacks, what ReportMessage
// records and shows, the box's kind, buttons and captions, and where the focus goes after
// an error box. Texts come from the manager's catalogue in a seeded company database.
#include "../l10n/l10n_fixture.h"
#include "support/demo_company.h"

#include "module/framework/base_gene.h"
#include "module/framework/late_bound.h"
#include "module/framework/message_format.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "shell/services/manager_object.h"

#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/tab_sheet.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace corvane::module {
namespace {

using toolkit::MsgDlgBtn;
using toolkit::MsgDlgType;

// Only %s, %% and a width of at most 1000 (optionally with a minus) are understood. Any other
// conversion, a missing argument or a dangling percent sign gives std::nullopt instead of a text.
TEST(MessageFormat, FormatsOnlyWhatItUnderstands)
{
    const std::string wide(1000, ' ');
    const struct {
        const char* desc;
        std::string format;
        std::vector<std::string> arguments;
        std::optional<std::string> expected;
    } cases[] = {
        {"one argument", "请求单号：%s", {"123"}, "请求单号：123"},
        {"width pads on the left", "[%5s]", {"ab"}, "[   ab]"},
        {"minus pads on the right", "[%-5s]", {"ab"}, "[ab   ]"},
        {"an argument longer than its width", "[%2s]", {"abcdef"}, "[abcdef]"},
        {"the widest width", "%1000s", {""}, wide},
        {"percent sign", "100%% %s", {"done"}, "100% done"},
        {"arguments beyond the placeholders are left out", "无法连接", {"a", "b"}, "无法连接"},
        {"%n writes nothing and is refused", "%n%s", {"a"}, std::nullopt},
        {"%d is refused", "%d", {"1"}, std::nullopt},
        {"a huge width is refused", "%99999999999999999999s", {"a"}, std::nullopt},
        {"a width past the limit is refused", "%1001s", {"a"}, std::nullopt},
        {"fewer arguments than placeholders", "%s的个数应为%s", {"a"}, std::nullopt},
        {"a trailing percent sign", "50%", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMessage(c.format, c.arguments), c.expected) << c.desc;
    // The fallback keeps the format unexpanded, then a carriage return, then each argument
    // followed by a semicolon: "a" and "b" give "\ra;b;".
    EXPECT_EQ(unformattedMessage("%s的个数应为%s", {"a", "b"}), "%s的个数应为%s\ra;b;");
}

// A dialog service whose boxes take the focus away from the form, as a box window does,
// and do not give it back.
class FocusTakingDialogs : public toolkit::ScriptedDialogService {
public:
    int messageBox(const toolkit::MessageBoxRequest& request) override
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        return ScriptedDialogService::messageBox(request);
    }
};

class BaseGeneMessagesTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        manager = test::DemoCompany(folder.path() / "Data").manager();
    }
    void TearDown() override
    {
        if (form)
            form->free();
        LocalisationTest::TearDown();
    }

    TfrmBaseGene& makeForm(bool withManager = true)
    {
        form = toolkit::Form::create<TfrmBaseGene>();
        if (withManager)
            form->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        return *form;
    }

    void addMessage(const std::string& type, int number, const std::string& text)
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(folder.path() / "Data"), "DEMO",
                                              erpdb::OpenMode::Existing);
        database->connection().execute("INSERT INTO messages (msg_type, msg_number, text_chs) VALUES ($1, $2, $3)",
                                       {type, std::int64_t{number}, text});
    }

    const std::vector<toolkit::ScriptedDialogService::Box>& boxes() const { return dialogs->boxes(); }

    test::TempDir folder;
    std::shared_ptr<shell::ManagerObject> manager;
    TfrmBaseGene* form = nullptr;
};

// A request is type;number;arguments, each separated by a semicolon. A negative number is recorded
// but shows no box.
TEST_F(BaseGeneMessagesTest, ReportMessageRecordsShowsAndFallsBack)
{
    TfrmBaseGene& f = makeForm();
    const struct {
        const char* desc;
        const char* request;
        const char* text; // what MessageTexts gains
        std::optional<MsgDlgType> shown;
    } cases[] = {
        {"a negative number is recorded, not shown", "I;-000004;123", "作业已提交，请求单号：123", std::nullopt},
        {"an error with its argument", "E;000013;no user", "服务器拒绝了请求：no user", MsgDlgType::Error},
        {"a text without placeholders leaves the argument out", "E;000006;extra", "无法连接应用服务器！",
         MsgDlgType::Error},
        {"too few arguments: the plain text and the arguments", "W;000002;sp02",
         "%s的个数应为%s，实际上限为%s！\rsp02;", MsgDlgType::Warning},
        {"R is a plain box", "R;200235", "条件方案还原失败！", MsgDlgType::Custom},
        {"a number that is no number is not shown", "E;abc", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // An empty request clears both lists, so each case starts from nothing.
        f.ReportMessage("");
        EXPECT_TRUE(f.MessageCodes.empty() && f.MessageTexts.empty()) << c.desc << ": an empty request clears";
        dialogs->clear();
        f.ReportMessage(c.request);
        // Every request is appended as given, followed by "; ".
        EXPECT_EQ(f.MessageCodes, std::string(c.request) + "; ") << c.desc;
        if (*c.text) {
            EXPECT_EQ(f.MessageTexts, std::string(c.text) + "; ") << c.desc;
        }
        ASSERT_EQ(boxes().size(), c.shown ? 1u : 0u) << c.desc;
        if (c.shown) {
            EXPECT_EQ(boxes()[0].kind, *c.shown) << c.desc;
            EXPECT_EQ(boxes()[0].text, c.text) << c.desc;
            // A coded message shown by ReportMessage has only an OK button, whatever its kind.
            EXPECT_EQ(boxes()[0].buttons, toolkit::MsgDlgButtons{MsgDlgBtn::OK}) << c.desc;
        }
    }

    // The same message twice: its code twice, its text once.
    f.ReportMessage("");
    f.ReportMessage("E;000037");
    // The code list keeps every request, but a text already present is not added again.
    f.ReportMessage("E;000037");
    EXPECT_EQ(f.MessageCodes, "E;000037; E;000037; ");
    EXPECT_EQ(f.MessageTexts, "必填栏位不可空白！; ");

    // RecordError trims the text and records it under the code E;-1.
    f.RecordError("  server down  ");
    EXPECT_EQ(f.MessageCodes, "E;000037; E;000037; E;-1; ");
    EXPECT_EQ(f.MessageTexts, "必填栏位不可空白！; server down; ");
    // A text that is blank after trimming clears both lists, as an empty request does.
    f.RecordError(" ");
    EXPECT_TRUE(f.MessageCodes.empty() && f.MessageTexts.empty());
}

TEST_F(BaseGeneMessagesTest, AtMostTenArgumentsAreRead)
{
    addMessage("R", 900, "%s%s%s%s%s%s%s%s%s%s");
    addMessage("R", 901, "%s%s%s%s%s%s%s%s%s%s%s");
    TfrmBaseGene& f = makeForm();
    // Twelve arguments, a to l, follow each number.
    const std::string request = ";a;b;c;d;e;f;g;h;i;j;k;l";
    f.ReportMessage("R;-000900" + request);
    EXPECT_EQ(f.MessageCodes, "R;-000900" + request + "; ") << "the whole request is recorded";
    // Ten placeholders take the first ten arguments; k and l are left out.
    EXPECT_EQ(f.MessageTexts, "abcdefghij; ");

    f.ReportMessage("");
    f.ReportMessage("R;-000901" + request);
    // Eleven placeholders but only ten arguments are read, so formatting fails. The fallback lists
    // a to j, and the last one's ";" is followed by the "; " separator.
    EXPECT_EQ(f.MessageTexts, "%s%s%s%s%s%s%s%s%s%s%s\ra;b;c;d;e;f;g;h;i;j;; ") << "eleven placeholders, ten arguments";
    // Both numbers are negative, so neither request shows a box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(BaseGeneMessagesTest, WithoutAManagerEveryTextSaysSo)
{
    TfrmBaseGene& f = makeForm(false);
    f.ReportMessage("I;-000004;123");
    // The fallback text names the type and the number from the request.
    EXPECT_EQ(f.MessageTexts, "Can not Get Message\rType= I, ID= 000004 ; ");
}

TEST_F(BaseGeneMessagesTest, BoxesCarryTheFormsButtonCaptionsUnlessEnglish)
{
    TfrmBaseGene& f = makeForm();
    // A D message comes up as a warning box with Yes, No and Cancel, captioned from the form's
    // localized texts.
    f.ShowCodedMessage("D", "000014", {}, {});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, MsgDlgType::Warning);
    const std::map<MsgDlgBtn, std::string> chinese{
        {MsgDlgBtn::Yes, "是(&Y)"}, {MsgDlgBtn::No, "否(&N)"}, {MsgDlgBtn::Cancel, "取消"}};
    EXPECT_EQ(boxes()[0].captions, chinese);

    f.ShowMessageDialog("x", MsgDlgType::Information,
                        {MsgDlgBtn::OK, MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore, MsgDlgBtn::All,
                         MsgDlgBtn::NoToAll, MsgDlgBtn::YesToAll, MsgDlgBtn::Help});
    const std::map<MsgDlgBtn, std::string> rest{
        {MsgDlgBtn::OK, "确定"},         {MsgDlgBtn::Abort, "中断(&A)"},    {MsgDlgBtn::Retry, "重试(&R)"},
        {MsgDlgBtn::Ignore, "忽略(&I)"}, {MsgDlgBtn::All, "全部(&A)"},      {MsgDlgBtn::NoToAll, "全否(&o)"},
        {MsgDlgBtn::YesToAll, "全是(&A)"}, {MsgDlgBtn::Help, "帮助(&H)"}};
    EXPECT_EQ(boxes()[1].captions, rest);

    // While a page change is checked only error boxes come up.
    f.PageChanging = true;
    EXPECT_EQ(f.ShowMessageDialog("warning", MsgDlgType::Warning, {MsgDlgBtn::OK}), 0);
    EXPECT_EQ(boxes().size(), 2u);
    f.ShowMessageDialog("error", MsgDlgType::Error, {MsgDlgBtn::OK});
    EXPECT_EQ(boxes().size(), 3u);
    f.PageChanging = false;

    // The first form is freed here because makeForm overwrites the pointer that TearDown frees.
    f.free();
    // After switching both code pages to 437 the form passes no captions, so the box falls back to
    // the toolkit's own.
    useCodePages("437", "437");
    TfrmBaseGene& english = makeForm();
    english.ShowCodedMessage("D", "000014", {}, {});
    EXPECT_TRUE(boxes().back().captions.empty()) << "the toolkit's own captions";
}

TEST_F(BaseGeneMessagesTest, NothingIsRecordedWhileCancelHasTheFocus)
{
    TfrmBaseGene& f = makeForm();
    f.show();
    // The events must be processed before the focus actually moves and activeControl reflects it.
    processEvents();
    f.btnCancel->setFocus();
    processEvents();
    ASSERT_EQ(f.activeControl(), f.btnCancel);
    // With Cancel focused, neither a coded message nor an error is recorded or shown.
    f.ReportMessage("E;000037");
    f.RecordError("server down");
    EXPECT_EQ(f.MessageCodes, "");
    EXPECT_EQ(f.MessageTexts, "");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(BaseGeneMessagesTest, AnErrorBoxGivesTheFocusBackToWhereTheUserWas)
{
    auto taking = std::make_shared<FocusTakingDialogs>();
    const auto previous = toolkit::DialogService::setCurrent(taking);
    TfrmBaseGene& f = makeForm();
    auto* edit = new toolkit::Edit(&f);
    edit->setName("edText1");
    edit->setParent(f.tsOption1);
    f.show();
    processEvents();
    // The edit is focused last, so LastFocused ends on it.
    for (toolkit::Control* control : {static_cast<toolkit::Control*>(f.btnOk), static_cast<toolkit::Control*>(edit)}) {
        control->setFocus();
        processEvents();
        EXPECT_EQ(f.LastFocused.get(), control) << "the form follows the focus";
    }

    f.ReportMessage("I;000004;1");
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << "an information box leaves the focus where it went";
    // E;000037 opens an error box; after it the focus returns to LastFocused, the edit, even
    // though the box cleared it.
    f.ReportMessage("E;000037");
    EXPECT_EQ(QApplication::focusWidget(), edit->widget()) << "an error box gives it back";
    toolkit::DialogService::setCurrent(previous);
}

TEST_F(BaseGeneMessagesTest, AFailedLateBoundCallIsLoggedWithItsReason)
{
    const Variant service(std::static_pointer_cast<Dispatch>(manager));
    // A successful call returns the member's result; each failure below returns std::nullopt or
    // false and is written to the log.
    EXPECT_EQ(tryInvoke(service, "GetMessage", {Variant("E"), Variant("000037")}), Variant("必填栏位不可空白！"));
    EXPECT_EQ(tryInvoke(service, "GetMessage", {Variant("E")}), std::nullopt) << "one argument short";
    EXPECT_EQ(tryInvoke(service, "NoSuchMember"), std::nullopt);
    EXPECT_FALSE(trySetMember(Variant(), "ProductID", Variant(1))) << "no object";
    EXPECT_EQ(tryCreateObject("No.SuchClass"), std::nullopt);

    const auto logs = installation.filesStartingWith(installation.clientFolder() + "Log", "Alert_LateBound_");
    // All three logged failures go into one file under the client folder's Log.
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = test::TempDir::read(logs[0]);
    for (const char* said : {"GetMessage failed: ", "NoSuchMember failed: ", "creating No.SuchClass failed: "})
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    EXPECT_EQ(log.find("ProductID"), std::string::npos) << "a missing object is known, not logged";
}

} // namespace
} // namespace corvane::module
