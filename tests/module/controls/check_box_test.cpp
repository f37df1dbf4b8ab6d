/*
 * Checks TBitCheckBox: its click cycle with and without a greyed state, the checked property,
 * mouse, space and accelerator input, and what it paints. The fixture's box() makes a box
 * captioned "&Notify" and counts onClick calls in clicks. Painting is checked on renderToImage
 * results at chosen pixels: the glyph of the state on the left or right, the key colour filled
 * with the box's Color, the second image of a two-image picture while disabled, and a grey caption
 * while disabled.
 */
#include "module/controls/controls_app.h"

#include "module/controls/bit_check_box.h"
#include "toolkit/color.h"
#include "toolkit/edit.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class CheckBoxTest : public corvane::test::ControlsTest {
protected:
    // Makes the box on the test form; the & in the caption makes N its Alt accelerator.
    TBitCheckBox* box(bool allowGrayed = false)
    {
        auto* b = make<TBitCheckBox>("chkA");
        b->setAllowGrayed(allowGrayed);
        b->setCaption("&Notify");
        b->onClick = [this](Component&) { ++clicks; };
        return b;
    }
    int clicks = 0;
};

// A 38 by 19 picture of two images: the left one red, the right one blue, on a
// fuchsia key colour (its bottom-left pixel).
QImage twoImagePicture()
{
    // 38 wide and 19 high holds two 19-wide images: red over x 3 to 15 and blue over x 22 to 34,
    // with fuchsia in every corner.
    QImage image(38, 19, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.fillRect(QRect(3, 3, 13, 13), QColor(200, 0, 0));
    p.fillRect(QRect(22, 3, 13, 13), QColor(0, 0, 200));
    p.end();
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

TEST_F(CheckBoxTest, AClickMovesTheStateOn)
{
    struct {
        const char* desc;
        bool allowGrayed;
        std::vector<CheckBoxState> states;
    } cases[] = {
        {"without greyed", false, {CheckBoxState::Checked, CheckBoxState::Unchecked, CheckBoxState::Checked}},
        {"with greyed", true, {CheckBoxState::Grayed, CheckBoxState::Checked, CheckBoxState::Unchecked}},
    };
    for (const auto& c : cases) {
        auto* b = box(c.allowGrayed);
        clicks = 0;
        for (CheckBoxState expected : c.states) {
            b->click();
            EXPECT_EQ(b->state(), expected) << c.desc;
        }
        EXPECT_EQ(clicks, 3) << c.desc;
        // Freed so the next case begins from a new Unchecked box with its own handler.
        b->free();
    }
}

TEST_F(CheckBoxTest, CheckedReadsAndSetsTheCheckedState)
{
    auto* b = box(true);
    b->setState(CheckBoxState::Grayed);
    EXPECT_FALSE(b->checked()) << "greyed is not checked";
    b->setChecked(true);
    EXPECT_EQ(b->state(), CheckBoxState::Checked);
    b->setChecked(false);
    EXPECT_EQ(b->state(), CheckBoxState::Unchecked);
    // Changes made by the program raise no onClick; only clicks and space do.
    EXPECT_EQ(clicks, 0) << "the program's changes raise no click";
}

TEST_F(CheckBoxTest, MouseSpaceAndAcceleratorToggle)
{
    auto* ed = make<Edit>("edA");
    auto* b = box();
    b->setBounds(10, 10, 120, 17);
    ed->setFocus();

    // Clicks the box's widget at (5, 8), inside its 120 by 17 bounds.
    QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(b->checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(focusedControl(), b) << "a click takes the focus";

    QTest::keyClick(b->widget(), Qt::Key_Space);
    EXPECT_FALSE(b->checked());
    EXPECT_EQ(clicks, 2);

    ed->setFocus();
    QTest::keyClick(ed->widget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(b->checked()) << "Alt+N, the caption's accelerator";
    EXPECT_EQ(focusedControl(), b);
    // The accelerator toggles and takes focus but raises no onClick, unlike a mouse click or
    // space.
    EXPECT_EQ(clicks, 2) << "the accelerator raises no click";
}

TEST_F(CheckBoxTest, PaintsThePictureOfItsStateAndTheCaption)
{
    auto* b = box();
    b->setBounds(0, 0, 120, 19);
    b->setColor(Colors::rgb(0, 128, 0));
    // An empty caption keeps text out of the client area that is sampled at (60, 9).
    b->setCaption("");
    QImage picture(19, 19, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    QPainter(&picture).fillRect(QRect(4, 4, 10, 10), Qt::black);
    Bitmap checked;
    checked.setImage(picture);
    b->setCheckedGlyph(&checked);
    b->setChecked(true);
    QImage shot = b->renderToImage();
    // The 19 by 19 glyph with a black square from 4 to 13 is drawn at the left edge, so (8, 8) is
    // black.
    EXPECT_EQ(at(shot, 8, 8), QColor(Qt::black)) << "the checked picture at the left edge";
    EXPECT_EQ(at(shot, 1, 1), QColor(0, 128, 0)) << "its transparent colour shows the box's colour";
    EXPECT_EQ(at(shot, 60, 9), QColor(0, 128, 0)) << "the client area filled with Color";

    b->setChecked(false);
    shot = b->renderToImage();
    EXPECT_EQ(at(shot, 8, 8), QColor(Qt::white)) << "the module's unchecked picture: a white box";
    EXPECT_NE(at(shot, 5, 4), QColor(0, 128, 0)) << "with its sunken frame";

    b->setAlignment(Alignment::LeftJustify);
    b->setChecked(true);
    shot = b->renderToImage();
    // With a left-justified caption the glyph moves to the right edge: 120 - 19 + 8 = 109.
    EXPECT_EQ(at(shot, 120 - 19 + 8, 8), QColor(Qt::black)) << "left-justified caption: the picture at the right edge";
    EXPECT_EQ(at(shot, 8, 8), QColor(0, 128, 0));
}

TEST_F(CheckBoxTest, APictureOfTwoImagesShowsTheSecondWhileDisabled)
{
    auto* b = box();
    b->setBounds(0, 0, 120, 19);
    Bitmap glyph;
    glyph.setImage(twoImagePicture());
    b->setCheckedGlyph(&glyph);
    // Width 38 over height 19 gives two images.
    EXPECT_EQ(b->checkedNumGlyphs(), 2) << "38 by 19: two images";
    b->setChecked(true);
    EXPECT_EQ(at(b->renderToImage(), 9, 9), QColor(200, 0, 0)) << "enabled: the first image";
    b->setEnabled(false);
    const QImage shot = b->renderToImage();
    EXPECT_EQ(at(shot, 9, 9), QColor(0, 0, 200)) << "disabled: the second image";
    // x = 22 is past the 19-wide first image's place, so the blue square there must not be drawn.
    EXPECT_NE(at(shot, 22, 9), QColor(0, 0, 200)) << "one image wide";

    b->setCheckedNumGlyphs(7);
    // Seven images cannot fit in 38 pixels at 19 per image, so the count stays at 2.
    EXPECT_EQ(b->checkedNumGlyphs(), 2) << "clamped";
    b->setCheckedGlyph(nullptr);
    // Clearing the glyph brings back the module's 19-wide checked picture of one image.
    EXPECT_EQ(b->checkedGlyph().width(), 19) << "back to the module's picture";
    EXPECT_EQ(b->checkedNumGlyphs(), 1) << "of one image";
}

TEST_F(CheckBoxTest, ADisabledCaptionIsGrey)
{
    auto* b = box();
    b->setBounds(0, 0, 120, 19);
    b->setCaption("WWWWWWWWWW");
    b->font().setColor(Colors::rgb(0, 0, 255));
    // Collects the colours from x = 30 rightwards, past the glyph, with alpha masked off, so only
    // caption and background colours count.
    auto colours = [&] {
        std::set<QRgb> seen;
        const QImage shot = b->renderToImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 30; x < shot.width(); ++x)
                seen.insert(shot.pixel(x, y) & 0xFFFFFF);
        return seen;
    };
    EXPECT_TRUE(colours().count(0x0000FF)) << "enabled: the font's colour";
    b->setEnabled(false);
    const auto disabled = colours();
    EXPECT_FALSE(disabled.count(0x0000FF));
    EXPECT_TRUE(disabled.count(toQColor(Colors::GrayText).rgb() & 0xFFFFFF)) << "grey text";
    // A disabled caption is drawn in GrayText over a BtnHighlight copy, and the font's blue no
    // longer shows.
    EXPECT_TRUE(disabled.count(toQColor(Colors::BtnHighlight).rgb() & 0xFFFFFF)) << "over a highlight shadow";
}
