/*
 * Drives focus changes on a form with nested panels, laid out as in the tree above the fixture,
 * using real Qt focus and key events. It checks the order of onEnter and onExit calls, an exit
 * handler refusing to let go, tab order and an Enter key that moves on. SetUp gives all six
 * controls logging handlers, shows the form, lets pending events run and clears the log, so each
 * test sees only its own transitions. The focused control is read back by passing
 * QApplication::focusWidget to Control::controlOf.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/panel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane::toolkit;

namespace {

// form
//  ├ pnlOuter
//  │  └ pnlInner
//  │     └ edA
//  ├ pnlOther
//  │  └ edB
//  └ edC
class FocusTest : public corvane::test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        form = Form::create<Form>();
        form->setBounds(0, 0, 400, 300);
        outer = make<Panel>("pnlOuter", form);
        inner = make<Panel>("pnlInner", outer);
        edA = make<Edit>("edA", inner);
        other = make<Panel>("pnlOther", form);
        edB = make<Edit>("edB", other);
        edC = make<Edit>("edC", form);
        for (Control* c : {static_cast<Control*>(outer), static_cast<Control*>(inner), static_cast<Control*>(edA),
                           static_cast<Control*>(other), static_cast<Control*>(edB), static_cast<Control*>(edC)}) {
            // Handlers log by component name, so the expected lists read "exit edA", "enter
            // pnlOther" and so on.
            c->onEnter = [this](Component& s) { log.push_back("enter " + s.name()); };
            c->onExit = [this](Component& s) { log.push_back("exit " + s.name()); };
        }
        form->show();
        // Showing the form gives edA its first focus; the log is cleared only after pending events
        // run, so those entries never reach a test.
        processEvents();
        log.clear();
    }
    void TearDown() override
    {
        form->free();
        ToolkitTest::TearDown();
    }
    template <class T>
    T* make(const char* name, Control* parent)
    {
        // Each control is constructed with the form and then placed under `parent` by setParent;
        // TearDown frees only the form.
        auto* c = new T(form);
        c->setName(name);
        c->setParent(parent);
        return c;
    }
    Control* focusedControl() const { return Control::controlOf(QApplication::focusWidget()); }

    Form* form = nullptr;
    Panel *outer = nullptr, *inner = nullptr, *other = nullptr;
    Edit *edA = nullptr, *edB = nullptr, *edC = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(FocusTest, ShowingFocusesTheFirstControlInTabOrder)
{
    EXPECT_EQ(focusedControl(), edA);
    EXPECT_EQ(form->activeControl(), edA);
}

TEST_F(FocusTest, ExitsUpToTheCommonAncestorThenEntersDown)
{
    ASSERT_TRUE(edB->setFocus());
    // From edA to edB the common ancestor is the form. The exits run innermost first (edA,
    // pnlInner, pnlOuter), then the enters run outermost first (pnlOther, edB).
    EXPECT_EQ(log, (std::vector<std::string>{"exit edA", "exit pnlInner", "exit pnlOuter", "enter pnlOther", "enter edB"}));
    log.clear();
    edC->setFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit edB", "exit pnlOther", "enter edC"}));
    log.clear();
    edA->setFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit edC", "enter pnlOuter", "enter pnlInner", "enter edA"}));
}

TEST_F(FocusTest, AnExitHandlerMayKeepTheFocus)
{
    // A field check that refuses to let the focus go: the rest of the chain stops.
    edA->onExit = [this](Component& s) {
        log.push_back("exit " + s.name() + " (refused)");
        // Taking the focus back inside the exit handler stops the chain: no panel exits and
        // nothing in pnlOther is entered.
        edA->setFocus();
    };
    edB->setFocus();
    EXPECT_EQ(focusedControl(), edA);
    EXPECT_EQ(form->activeControl(), edA);
    EXPECT_EQ(log, (std::vector<std::string>{"exit edA (refused)", "enter edA"}))
        << "no exit of the panels, no enter of pnlOther or edB";
    log.clear();
    edA->onExit = nullptr;
    edC->setFocus();
    // edA's exit already ran at the refusal, so only the panels still between edA and the form's
    // common ancestor exit now.
    EXPECT_EQ(log, (std::vector<std::string>{"exit pnlInner", "exit pnlOuter", "enter edC"}))
        << "the chain goes on from where the refusal left it";
}

TEST_F(FocusTest, TabFollowsTabOrderWithinEachParent)
{
    // Moving edC to position 0 shifts the other children of the form up by one, as pnlOuter's new
    // order of 1 shows.
    edC->setTabOrder(0); // the form's own tab list: edC, pnlOuter, pnlOther
    EXPECT_EQ(edC->tabOrder(), 0);
    EXPECT_EQ(outer->tabOrder(), 1);
    std::vector<Control*> seen;
    Control* c = nullptr;
    // A null start begins at the front. The walk goes depth-first through each parent's own tab
    // list, and four steps over three focusable edits wrap back to edC.
    for (int i = 0; i < 4; ++i) {
        c = form->findNextControl(c);
        seen.push_back(c);
    }
    EXPECT_EQ(seen, (std::vector<Control*>{edC, edA, edB, edC})) << "panels have no tab stop; the order wraps";

    edA->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), edB);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedControl(), edA);

    edB->setEnabled(false);
    EXPECT_FALSE(edB->canFocus());
    EXPECT_EQ(form->findNextControl(edA), edC) << "a disabled control is skipped";
    other->setVisible(false);
    edB->setEnabled(true);
    // Hiding the parent panel makes edB unfocusable even though it is enabled again, and setFocus
    // reports the failure by returning false.
    EXPECT_FALSE(edB->canFocus()) << "a control in a hidden panel cannot take the focus";
    EXPECT_FALSE(edB->setFocus());
}

TEST_F(FocusTest, EnterMovesToTheNextControlWhenTheFormAsks)
{
    // With key preview the form's onKeyPress sees Return first. It moves the focus on, and setting
    // the key to 0 keeps the edit from getting it.
    form->setKeyPreview(true);
    form->onKeyPress = [this](Component&, char16_t& key) {
        if (key == u'\r') {
            form->selectNext(form->activeControl());
            key = 0;
        }
    };
    edA->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedControl(), edB);
}
