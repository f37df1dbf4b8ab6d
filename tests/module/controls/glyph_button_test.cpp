/*
 * Tests two controls. The speed button shows a bitmap chosen by number from the bitmap library, or
 * the number as its caption when there is no such picture. TF2Button starts with picture 8 and
 * sits beside an edit. On a click it focuses that edit and raises the form's open-window request.
 * Each test puts its controls on the fixture's form and reads any message boxes from the scripted
 * dialog service.
 */
#include "module/controls/controls_app.h"

#include "module/controls/bitmap_library.h"
#include "module/controls/f2_button.h"
#include "module/controls/gspeed_button.h"
#include "toolkit/edit.h"
#include "toolkit/panel.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

class GlyphButtonTest : public corvane::test::ControlsTest {};

} // namespace

TEST_F(GlyphButtonTest, GlyphIndexShowsThePictureOrTheNumber)
{
    auto* b = make<TGSpeedButton>("btnX");
    EXPECT_EQ(b->glyphIndex(), 0);
    EXPECT_TRUE(b->glyph().empty());
    // The cases run in turn on one button, so each also checks the change from the state before
    // it: from a strip of three images (90) to no picture (91), and from no picture (0) back to a
    // picture (81).
    struct {
        const char* desc;
        int index;
        bool picture;
        std::string caption;
        int images;
    } cases[] = {
        {"a picture of the library", 8, true, "", 1},
        {"a strip 48 by 16 holds three images", 90, true, "", 3},
        {"above the highest number: no picture", 91, false, "91", 1},
        {"0: no picture", 0, false, "0", 1},
        {"a picture again", 81, true, "", 1},
    };
    for (const auto& c : cases) {
        b->setGlyphIndex(c.index);
        EXPECT_EQ(b->glyphIndex(), c.index) << c.desc;
        EXPECT_EQ(!b->glyph().empty(), c.picture) << c.desc;
        EXPECT_EQ(b->caption(), c.caption) << c.desc;
        if (c.picture) {
            EXPECT_EQ(b->numGlyphs(), c.images) << c.desc;
        }
    }
    EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(GlyphButtonTest, TheSameNumberTwiceLoadsOnce)
{
    auto* b = make<TGSpeedButton>();
    b->setGlyphIndex(8);
    // Clearing the glyph by hand makes a reload visible: if setGlyphIndex loaded again for the
    // unchanged number 8, the glyph would be filled again.
    b->glyph().clear();
    b->setGlyphIndex(8);
    EXPECT_TRUE(b->glyph().empty()) << "not loaded again";
}

TEST_F(GlyphButtonTest, NumbersTheLibraryDoesNotHoldKeepTheNumberAsCaption)
{
    auto* b = make<TGSpeedButton>();
    // A negative number, a number above the highest picture and the largest int all leave the
    // caption as the decimal text of the number.
    for (int n : {-3, 20, 2147483647}) {
        b->setGlyphIndex(n);
        EXPECT_EQ(b->caption(), std::to_string(n));
    }
    EXPECT_TRUE(dialogs->boxes().empty()) << "only a failing library is an error";
}

TEST_F(GlyphButtonTest, AFailingLibraryShowsTheErrorBox)
{
    TempDir empty;
    // With the shared library cleared and the path variable pointing at an empty folder, loading
    // fails. The kept library is put back after the inner scope so later tests find their
    // pictures.
    const auto kept = BitmapLibrary::setShared(nullptr);
    {
        ScopedEnv path("CORVANE_LIBRARY_PATH", empty.folder());
        auto* b = make<TGSpeedButton>();
        b->setGlyphIndex(8);
        EXPECT_EQ(b->glyphIndex(), 8);
        EXPECT_EQ(b->caption(), "8");
        ASSERT_EQ(boxTexts(), std::vector<std::string>{"读取 BMP 发生错误"});
        EXPECT_EQ(dialogs->boxes()[0].kind, MsgDlgType::Error);
        EXPECT_EQ(dialogs->boxes()[0].buttons, MsgDlgButtons{MsgDlgBtn::OK});
    }
    BitmapLibrary::setShared(kept);
}

TEST_F(GlyphButtonTest, ANewLookupButtonIsFlatWithPicture8)
{
    auto* b = make<TF2Button>();
    EXPECT_TRUE(b->flat());
    EXPECT_EQ(b->glyphIndex(), 8);
    EXPECT_FALSE(b->glyph().empty());
    EXPECT_TRUE(b->autoAlign());
    EXPECT_EQ(b->gap(), 2);
}

TEST_F(GlyphButtonTest, TheLookupButtonStandsSquareRightOfItsControl)
{
    auto* ed = make<Edit>("edA");
    ed->setBounds(100, 10, 80, 21);
    auto* b = make<TF2Button>("btnA");
    b->setF2Control(ed);
    // Worked example: the edit spans x 100 to 180, so with the default gap of 2 the button starts
    // at 182. It takes the edit's top of 10 and is made square at the edit's height of 21.
    EXPECT_EQ(b->boundsRect(), QRect(182, 10, 21, 21));
    b->setGap(10);
    // A new gap realigns at once: 180 + 10 = 190.
    EXPECT_EQ(b->left(), 190);
    ed->setBounds(0, 50, 80, 25);
    EXPECT_EQ(b->left(), 190) << "at run time the button does not follow the control";

    // With AutoAlign off, attaching a control leaves the bounds that were set by hand.
    auto* free = make<TF2Button>("btnB");
    free->setAutoAlign(false);
    free->setBounds(5, 5, 23, 22);
    auto* ed2 = make<Edit>("edB");
    free->setF2Control(ed2);
    EXPECT_EQ(free->boundsRect(), QRect(5, 5, 23, 22)) << "AutoAlign off";
}

TEST_F(GlyphButtonTest, TwoLookupButtonsForOneEditAreRefused)
{
    auto* ed = make<Edit>("edA");
    auto* other = make<Edit>("edB");
    auto* first = make<TF2Button>("btnA");
    first->setF2Control(ed);
    auto* second = make<TF2Button>("btnB");
    second->setF2Control(other);
    // second already points at other. Asking for ed, which first holds, is refused with exactly
    // one error box.
    second->setF2Control(ed);
    EXPECT_EQ(second->f2Control(), other) << "keeps its old control";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"不能同时有两个 F2Button 指到同一个 Edit."});
    first->setF2Control(ed);
    EXPECT_EQ(boxTexts().size(), 1u) << "pointing again at its own control: refused silently";
}

TEST_F(GlyphButtonTest, AClickFocusesTheControlAndAsksTheFormForItsLookup)
{
    auto* ed = make<Edit>("edA");
    auto* other = make<Edit>("edB");
    auto* b = make<TF2Button>("btnA");
    b->setF2Control(ed);
    other->setFocus();
    std::vector<std::string> log;
    // The log shows the order: the button's own OnClick comes first, then the form's
    // OnOpenWindowRequest naming the target control.
    b->onClick = [&](Component&) { log.push_back("OnClick"); };
    form->onOpenWindowRequest = [&](Component&, Control& target) { log.push_back("request " + target.name()); };

    b->click();
    EXPECT_EQ(log, (std::vector<std::string>{"OnClick", "request edA"}));
    EXPECT_EQ(focusedControl(), ed);

    log.clear();
    ed->setEnabled(false);
    b->click();
    EXPECT_EQ(log, std::vector<std::string>{"OnClick"}) << "a disabled control gets no request";

    log.clear();
    ed->setEnabled(true);
    other->setFocus();
    // This exit handler takes the focus back to other, so ed cannot get the focus and no request
    // follows.
    other->onExit = [&](Component&) { other->setFocus(); }; // a check that keeps the focus
    b->click();
    EXPECT_EQ(log, std::vector<std::string>{"OnClick"}) << "the control could not get the focus";
}
