/*
 * Checks the scripted dialog service that the toolkit tests run with. It records each message box
 * with its text, caption, kind, buttons and button captions. It answers from a queue and otherwise
 * falls back to a default button. It is one process-wide service that DialogService::setCurrent
 * can swap out.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/form.h"

#include <gtest/gtest.h>

using namespace corvane::toolkit;

namespace {
class DialogTest : public corvane::test::ToolkitTest { };
} // namespace

TEST_F(DialogTest, TheScriptedServiceRecordsBoxesAndAnswersFromItsQueue)
{
    MessageBoxRequest request;
    request.text = "删除方案?";
    request.caption = "frmBanklist";
    request.kind = MsgDlgType::Confirmation;
    request.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel};
    request.defaultButton = MsgDlgBtn::No;
    request.captions[MsgDlgBtn::Yes] = "是(&Y)";
    request.captions[MsgDlgBtn::No] = "否(&N)";

    // Only one answer is queued: the first box takes it, and the second falls back to the
    // request's default button, No.
    dialogs->answer(ModalResult::Yes);
    EXPECT_EQ(DialogService::current().messageBox(request), ModalResult::Yes) << "the queued answer";
    EXPECT_EQ(DialogService::current().messageBox(request), ModalResult::No) << "then the default button";
    EXPECT_EQ(messageDlg("saved", MsgDlgType::Information, {MsgDlgBtn::OK}), ModalResult::Ok);
    EXPECT_EQ(messageDlg("again?", MsgDlgType::Warning, {MsgDlgBtn::Retry, MsgDlgBtn::Cancel}), ModalResult::Retry)
        << "without OK or Yes the default is Retry";

    // Four boxes are recorded: the two requests and the two messageDlg calls, so index 2 is the
    // "saved" information box.
    ASSERT_EQ(dialogs->boxes().size(), 4u);
    const auto& box = dialogs->boxes()[0];
    EXPECT_EQ(box.text, "删除方案?");
    EXPECT_EQ(box.caption, "frmBanklist");
    EXPECT_EQ(box.kind, MsgDlgType::Confirmation);
    EXPECT_TRUE(box.buttons.has(MsgDlgBtn::Cancel));
    EXPECT_EQ(box.captions.at(MsgDlgBtn::No), "否(&N)");
    EXPECT_EQ(dialogs->boxes()[2].kind, MsgDlgType::Information);
}

TEST_F(DialogTest, TheServiceIsProcessWideAndReplaceable)
{
    auto other = std::make_shared<ScriptedDialogService>();
    // setCurrent returns the service it replaces, here the fixture's own, and that service is put
    // back before the end of the test.
    auto previous = DialogService::setCurrent(other);
    EXPECT_EQ(previous, dialogs);
    showMessage("hello");
    EXPECT_EQ(other->boxes().size(), 1u);
    EXPECT_TRUE(dialogs->boxes().empty());
    DialogService::setCurrent(dialogs);

    struct {
        MsgDlgBtn button;
        int result;
    } results[] = {{MsgDlgBtn::Yes, ModalResult::Yes}, {MsgDlgBtn::No, ModalResult::No},
                   {MsgDlgBtn::OK, ModalResult::Ok}, {MsgDlgBtn::Cancel, ModalResult::Cancel},
                   {MsgDlgBtn::Abort, ModalResult::Abort}, {MsgDlgBtn::Ignore, ModalResult::Ignore},
                   {MsgDlgBtn::YesToAll, ModalResult::YesToAll}};
    // Each button must map to the modal result of the same name; msgDlgBtnName labels the row that
    // fails.
    for (const auto& r : results)
        EXPECT_EQ(modalResultOf(r.button), r.result) << msgDlgBtnName(r.button);
}
