/*
 * Exercises Form behaviour through real Qt events: key preview, closing through onCloseQuery and
 * CloseAction, posted closes, deferred freeing, modal loops both real and scripted, open-window
 * requests, and default and cancel buttons. The fixture builds frmTest with an edit and an OK
 * button whose modal result is Ok. TearDown frees the form unless a test has already let it be
 * freed and set the pointer to null.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvane::toolkit;

namespace {

class FormTest : public corvane::test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        form = Form::create<Form>();
        form->setName("frmTest");
        edit = new Edit(form);
        edit->setName("edName");
        edit->setParent(form);
        ok = new Button(form);
        ok->setName("btnOk");
        ok->setParent(form);
        ok->setTop(40);
        // Clicking a button that has a modal result ends a running modal loop with that result.
        ok->setModalResult(ModalResult::Ok);
    }
    void TearDown() override
    {
        if (form)
            form->free();
        ToolkitTest::TearDown();
    }
    Form* form = nullptr;
    Edit* edit = nullptr;
    Button* ok = nullptr;
};

} // namespace

TEST_F(FormTest, KeyPreviewSeesKeysFirstAndCanSwallowOrChangeThem)
{
    std::vector<std::string> log;
    form->onKeyDown = [&](Component&, int& key, ShiftState) {
        log.push_back("form down " + std::to_string(key));
        if (key == Key::F2)
            key = 0;
    };
    form->onKeyPress = [&](Component&, char16_t& key) {
        if (key == u'x')
            key = 0;
        if (key == u'a')
            key = u'b';
    };
    edit->onKeyDown = [&](Component& s, int& key, ShiftState) { log.push_back(s.name() + " down " + std::to_string(key)); };
    form->show();
    processEvents();
    edit->setFocus();
    // Key preview is switched on only after the focus is set, so it affects just the keys that
    // follow.
    form->setKeyPreview(true);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // Key codes follow the Windows virtual-key values: F2 is 113, and the letter x goes down as
    // 88, the code of uppercase X.
    EXPECT_EQ(log, (std::vector<std::string>{"form down 113"})) << "swallowed by the form: the edit never sees F2";
    log.clear();
    QTest::keyClicks(QApplication::focusWidget(), "xay");
    // keyClicks sends x, a and y. onKeyPress zeroes x, turns a into b and passes y unchanged, so
    // the edit holds "by".
    EXPECT_EQ(edit->text(), "by") << "x swallowed, a changed to b";
    EXPECT_EQ(log.front(), "form down 88") << "the form sees the key down before the edit";

    form->setKeyPreview(false);
    log.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(log, (std::vector<std::string>{"edName down 113"}));
}

TEST_F(FormTest, AButtonsModalResultEndsTheModalLoop)
{
    int closes = 0;
    form->onClose = [&](Component&, CloseAction&) { ++closes; };
    // The real loop, as the Qt dialog service runs it; the button is clicked from inside.
    QTimer::singleShot(0, [this] { ok->click(); });
    EXPECT_EQ(form->runModal(), ModalResult::Ok);
    // Ending through the modal result runs onClose exactly once, hides the form and leaves the
    // modal state.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(form->isModal());
}

TEST_F(FormTest, CloseQueryCanRefuseAndCloseActionDecides)
{
    bool allow = false;
    form->onCloseQuery = [&](Component&, bool& canClose) { canClose = allow; };
    form->show();
    form->close();
    EXPECT_TRUE(form->visible()) << "OnCloseQuery refused";

    allow = true;
    form->onClose = [](Component&, CloseAction& action) { action = CloseAction::None; };
    form->close();
    EXPECT_TRUE(form->visible()) << "caNone keeps the form open";

    form->onClose = [](Component&, CloseAction& action) { action = CloseAction::Hide; };
    form->close();
    EXPECT_FALSE(form->visible());

    bool destroyed = false;
    form->onDestroy = [&](Component&) { destroyed = true; };
    form->onClose = [](Component&, CloseAction& action) { action = CloseAction::Free; };
    form->show();
    // ComponentRef turns false once the form is freed, so the test can watch the deferred free
    // without touching a dangling pointer.
    ComponentRef<Form> ref(form);
    form->close();
    EXPECT_TRUE(ref) << "caFree releases the form after the current event";
    processEvents();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(destroyed);
    // The form is already freed; setting the pointer to null keeps TearDown from freeing it a
    // second time.
    form = nullptr;
}

TEST_F(FormTest, APostedCloseRunsWhenTheLoopRuns)
{
    int closes = 0;
    form->onClose = [&](Component&, CloseAction&) { ++closes; };
    form->show();
    // postClose only queues the close, and nothing changes until the event loop runs.
    form->postClose();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(form->visible());
    processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->visible());

    // A posted close of a form freed in the meantime does nothing.
    Form* other = Form::create<Form>();
    other->onClose = [&](Component&, CloseAction&) { ++closes; };
    other->postClose();
    // The form is freed while its close is still queued, so the queued close finds nothing and the
    // count stays 1.
    other->free();
    processEvents();
    EXPECT_EQ(closes, 1);
}

TEST_F(FormTest, AFormOutlivesTheHandlerThatLetsMessagesThrough)
{
    form->onClose = [](Component&, CloseAction& action) { action = CloseAction::Free; };
    form->show();
    ComponentRef<Form> ref(form);
    {
        // While the guard lives, a caFree reached during the inner processEvents leaves the form
        // alone. The free happens on the first event pass after the guard's scope ends.
        const FreeGuard guard(*form);
        form->postClose();
        processEvents(); // a handler letting pending messages through
        EXPECT_TRUE(ref) << "freed only after the handler";
    }
    EXPECT_TRUE(ref);
    processEvents();
    EXPECT_FALSE(ref);
    form = nullptr;
}

TEST_F(FormTest, ModalFormsGoThroughTheDialogService)
{
    // The script runs when the next modal form shows. Here the button's Ok decides the result, and
    // the returned Cancel is ignored.
    dialogs->answerModal([this](Form& f) {
        EXPECT_TRUE(f.visible());
        EXPECT_TRUE(f.isModal());
        edit->setText("typed by the script");
        ok->click();
        return ModalResult::Cancel; // ignored: the button set the result
    });
    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    EXPECT_EQ(edit->text(), "typed by the script");
    EXPECT_EQ(form->showModal(), ModalResult::Cancel) << "no script queued: cancelled";
    // Each showModal is recorded with the form's name and its result, the scripted one and the
    // cancelled one alike.
    ASSERT_EQ(dialogs->modals().size(), 2u);
    EXPECT_EQ(dialogs->modals()[0].formName, "frmTest");
    EXPECT_EQ(dialogs->modals()[0].result, ModalResult::Ok);
    form->show();
    // runModal refuses a form that is already shown and throws std::logic_error.
    EXPECT_THROW(form->runModal(), std::logic_error) << "a visible form cannot become modal";
}

TEST_F(FormTest, OpenWindowRequestReachesTheFormSynchronously)
{
    Control* target = nullptr;
    form->onOpenWindowRequest = [&](Component&, Control& t) { target = &t; };
    // The request is delivered before the call returns, and ownerForm finds the form that owns the
    // edit.
    sendOpenWindowRequest(*form, *edit);
    EXPECT_EQ(target, edit);
    EXPECT_EQ(ownerForm(*edit), form);
}

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscTheCancelButton)
{
    int okClicks = 0, cancelClicks = 0;
    ok->onClick = [&](Component&) { ++okClicks; };
    ok->setDefault(true);
    auto* cancel = new Button(form);
    cancel->setParent(form);
    cancel->setCancel(true);
    cancel->onClick = [&](Component&) { ++cancelClicks; };
    form->show();
    processEvents();
    edit->setFocus();
    // With the focus in the edit, Return clicks the default button and Escape clicks the cancel
    // button, one click each.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 1);
}
