/*
 * Checks how a masked edit turns typed keys, program-set text and mask changes into its two text
 * views, and what the mask engine does with odd masks. Each fixture test gets a shown form holding
 * one MaskEdit. Most tests type through QTest into whichever widget has focus and then compare
 * text() with editText(). The mask strings carry three fields separated by ';': the mask, a flag
 * saying whether literals are kept in text(), and the character shown for blanks. The last test
 * uses EditMask directly, without any widgets.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/mask_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane::toolkit;

namespace {

// The form is shown and pending events are processed before any test sets focus. QTest key clicks
// go to QApplication::focusWidget(), so that widget must be a visible widget that holds focus.
class MaskTest : public corvane::test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        form = Form::create<Form>();
        edit = new MaskEdit(form);
        edit->setName("edDate");
        edit->setParent(form);
        form->show();
        processEvents();
    }
    void TearDown() override
    {
        // Only the form is freed here, and this happens before the base fixture tears down the
        // toolkit environment.
        form->free();
        ToolkitTest::TearDown();
    }
    Form* form = nullptr;
    MaskEdit* edit = nullptr;
};

} // namespace

// Worked case: with "9999/99/99;0; ", typing "202405" fills the year and month positions.
// editText() shows "2024/05/  " with the literals and blanks, while text() drops the literals and
// the untyped tail and gives "202405".
TEST_F(MaskTest, TypedInputGivesTheOldTextAndEditText)
{
    struct {
        const char* desc;
        const char* mask;
        const char* typed;
        const char* text;
        const char* editText;
    } cases[] = {
        {"date, literals saved, blank space", "9999/99/99;1; ", "20240531", "2024/05/31", "2024/05/31"},
        {"empty date: the blank template", "9999/99/99;1; ", "", "    /  /  ", "    /  /  "},
        {"year only", "9999/99/99;1; ", "2024", "2024/  /  ", "2024/  /  "},
        {"literals not saved", "9999/99/99;0; ", "20240531", "20240531", "2024/05/31"},
        {"literals not saved, partly typed", "9999/99/99;0; ", "202405", "202405", "2024/05/  "},
        {"underscore blanks show in EditText only", "9999/99/99;1;_", "", "    /  /  ", "____/__/__"},
        {"no fields: literals saved, blank _", "9999/99/99", "2024", "2024/  /  ", "2024/__/__"},
        {"year-month", "9999/99;1; ", "202405", "2024/05", "2024/05"},
        {"letters rejected in digit positions", "999;1;_", "a1b2", "12 ", "12_"},
        {"upper case directive", ">LLL;0;_", "abc", "ABC", "ABC"},
        {"lower case after upper", ">L<L;0;_", "AB", "Ab", "Ab"},
        {"time separator", "00:00;1;_", "1230", "12:30", "12:30"},
        {"unknown characters are literals", "x=99;1;_", "5", "x=5 ", "x=5_"},
        {"escaped mask character", "\\999;1;_", "12", "912", "912"},
        {"digit or sign", "#99;0;_", "-12", "-12", "-12"},
    };
    for (const auto& c : cases) {
        // The mask is cleared and then the text, in that order. A new mask keeps the characters
        // already entered, so this keeps the previous case's input out of the next one.
        edit->setEditMask("");
        edit->setText("");
        edit->setEditMask(c.mask);
        edit->setFocus();
        // Typing starts at position 0, so the characters fill the mask from its first position.
        edit->lineEdit()->setCursorPosition(0);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(edit->text(), c.text) << c.desc;
        EXPECT_EQ(edit->editText(), c.editText) << c.desc;
    }
}

TEST_F(MaskTest, TextSetByTheProgramAndMaskChanges)
{
    edit->setEditMask("9999/99/99;1; ");
    edit->setText("2024/05/31");
    EXPECT_EQ(edit->editText(), "2024/05/31");
    // The eight digits carry no literals, yet they still fill the digit positions and skip over
    // the '/' positions.
    edit->setText("20240531");
    EXPECT_EQ(edit->text(), "2024/05/31") << "digits without literals still fill the positions";
    edit->setText("");
    EXPECT_EQ(edit->text(), "    /  /  ");

    // A new mask keeps the input characters: the date stays a date under ";0".
    edit->setText("2024/05/31");
    edit->setEditMask("9999/99/99;0;_");
    EXPECT_EQ(edit->text(), "20240531");
    edit->setEditMask("");
    EXPECT_EQ(edit->text(), "20240531") << "no mask: the plain characters";

    // "!" keeps optional characters as leading blanks.
    edit->setEditMask("!999;0;_");
    // With "!", the two digits of "12" go to the right end of the three optional positions. That
    // leaves one leading blank, shown as "_" in editText() and left out of text().
    edit->setText("12");
    EXPECT_EQ(edit->editText(), "_12");
    EXPECT_EQ(edit->text(), "12");

    // "/" shows the date separator in use.
    edit->setText("");
    // The date separator is an application-wide setting, so it is put back to '/' at the end to
    // keep it out of other tests.
    Application::instance().setDateSeparator(u'-');
    edit->setEditMask("9999/99;1;_");
    EXPECT_EQ(edit->editText(), "____-__");
    Application::instance().setDateSeparator(u'/');
}

// Trace: after "20240531", two backspaces clear "31" and give "2024/05/  ". The third backspace
// steps over the '/' literal and clears the '5'. Delete at position 0 then removes the '2' and
// shifts "024" left inside the year field only, which leaves a blank before the first '/'.
TEST_F(MaskTest, BackspaceAndDeleteKeepTheLiterals)
{
    edit->setEditMask("9999/99/99;1; ");
    edit->setFocus();
    edit->lineEdit()->setCursorPosition(0);
    QTest::keyClicks(QApplication::focusWidget(), "20240531");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(edit->editText(), "2024/05/  ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(edit->editText(), "2024/0 /  ") << "the cursor skips the literal";
    edit->lineEdit()->setCursorPosition(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(edit->editText(), "024 /0 /  ") << "delete closes the gap within the field";
}

// Every '0' position is required. With only "1" typed, the move to the next edit is refused:
// onExit does not run, focus stays, and one Error message box is recorded. Once all three
// positions are filled, focus can move and onExit runs.
TEST_F(MaskTest, ARequiredPositionLeftBlankKeepsTheFocus)
{
    auto* next = new MaskEdit(form);
    next->setParent(form);
    next->setTop(40);
    bool exited = false;
    edit->onExit = [&](Component&) { exited = true; };
    edit->setEditMask("000;1;_");
    edit->setFocus();
    edit->lineEdit()->setCursorPosition(0);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    next->setFocus();
    EXPECT_FALSE(exited);
    EXPECT_TRUE(edit->focused());
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].kind, MsgDlgType::Error);
    QTest::keyClicks(QApplication::focusWidget(), "23");
    next->setFocus();
    EXPECT_TRUE(exited);
    EXPECT_EQ(edit->text(), "123");
}

// Worked lengths: in "9;9;;;;;;1;_" only the last two ';' split off fields, which leaves the
// eight-position mask "9;9;;;;;". A trailing backslash counts as one more position, so "99\\"
// gives 3. Directives alone, as in "!><>", take no position. When a mask has no positions,
// editTextOf returns all 15 input characters.
TEST(EditMaskEngine, HostileMasksStayWithinTheirPositions)
{
    struct {
        const char* desc;
        std::u16string mask;
        int length;
    } cases[] = {
        {"empty", u"", 0},
        {"only fields", u";1;_", 0},
        {"trailing backslash", u"99\\", 3},
        {"only directives", u"!><>", 0},
        {"separator far from the end is a literal", u"9;9;;;;;;1;_", 8},
    };
    for (const auto& c : cases) {
        EditMask mask(c.mask);
        EXPECT_EQ(mask.length(), c.length) << c.desc;
        const std::u16string edit = mask.editTextOf(u"123456789012345");
        EXPECT_EQ(int(edit.size()), mask.isMasked() ? c.length : 15) << c.desc;
        EXPECT_LE(mask.textOf(edit).size(), edit.size() + 1) << c.desc;
        // firstInvalid on empty input has to stay within 0 to length(), even for a mask with no
        // positions.
        EXPECT_LT(mask.firstInvalid(u""), mask.length() + 1) << c.desc;
    }
}
