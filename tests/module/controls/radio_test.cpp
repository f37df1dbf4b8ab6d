/*
 * Tests the radio button and the radio group. Checking a button clears only the buttons with the
 * same parent, and the caption offset depends on the font size. The group lays out one button per
 * item line in columns, keeps ItemIndex in range, and passes clicks and keys from its buttons on
 * to itself.
 */
#include "module/controls/controls_app.h"

#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_radio_group.h"
#include "toolkit/color.h"
#include "toolkit/panel.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class RadioTest : public corvane::test::ControlsTest {};

} // namespace

TEST_F(RadioTest, CheckingAButtonUnchecksItsSiblingsOnly)
{
    auto* pnlA = make<Panel>("pnlA");
    auto* pnlB = make<Panel>("pnlB");
    auto* a1 = make<TKwRadioButton>("rdoA1", pnlA);
    auto* a2 = make<TKwRadioButton>("rdoA2", pnlA);
    auto* b1 = make<TKwRadioButton>("rdoB1", pnlB);
    int clicks = 0;
    a2->onClick = [&](Component&) { ++clicks; };
    // a1 and a2 share pnlA while b1 sits in pnlB. Only a2 has a click handler, and it fires once,
    // when a2 is checked.
    a1->setChecked(true);
    b1->setChecked(true);
    a2->setChecked(true);
    EXPECT_FALSE(a1->checked());
    EXPECT_TRUE(a2->checked());
    EXPECT_TRUE(b1->checked()) << "another panel's button stays";
    EXPECT_EQ(clicks, 1) << "checking raises the click";
    EXPECT_TRUE(a2->tabStop());
    EXPECT_FALSE(a1->tabStop()) << "only the checked button is a tab stop";
}

TEST_F(RadioTest, TheCaptionStartsAtAnOffsetChosenByFontSize)
{
    struct {
        // Pairs of font size in points and the expected caption offset. The offset rises in steps:
        // 1 to 8 give 17, 9 to 15 give 19, and from 81 up it is 44, the same value that 0 gives.
        int points, offset;
    } cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21}, {23, 21}, {24, 23},
                 {30, 25}, {36, 27}, {42, 29}, {43, 29}, {44, 31}, {60, 31}, {61, 39}, {80, 39}, {81, 44}, {0, 44}};
    for (const auto& c : cases)
        EXPECT_EQ(TKwRadioButton::captionOffset(c.points), c.offset) << c.points << " points";
}

TEST_F(RadioTest, PaintsItsCaptionOverTheSystemDrawing)
{
    auto* r = make<TKwRadioButton>("rdoA");
    r->setBounds(0, 0, 113, 17);
    r->setColor(Colors::rgb(0, 128, 0));
    // Even with an empty caption, x 17, 60 and 112 test the start, middle and right edge of the
    // area painted in the control's colour.
    r->setCaption("");
    const QImage shot = r->renderToImage();
    for (int x : {17, 60, 112})
        EXPECT_EQ(QColor(shot.pixel(x, 8)), QColor(0, 128, 0)) << "the caption area is filled at x " << x;
}

TEST_F(RadioTest, AGroupArrangesItsButtonsInColumns)
{
    auto* g = make<TKwRadioGroup>("grpA");
    g->setBounds(0, 0, 210, 105);
    g->items().assign(std::vector<std::string>{"a", "b", "c", "d", "e"});
    g->setColumns(2);
    ASSERT_EQ(g->buttons().size(), 5u);
    const int fontHeight = QFontMetrics(g->font().toQFont()).height();
    // The group's caption takes the font height plus 5 pixels at the top, and the rest is shared
    // among the rows. Five items in 2 columns give 3 rows, so each button is h / 3 high, and half
    // the leftover h % 3 goes into the top margin.
    const int h = 105 - fontHeight - 5;
    const int buttonHeight = h / 3;
    const int topMargin = (h % 3) / 2 + fontHeight + 1;
    for (int i = 0; i < 5; ++i) {
        const Control* b = g->buttons()[std::size_t(i)];
        // Items fill a column from top to bottom before starting the next one. Item 3 goes to
        // column 1, at x 100 + 8, in row 0.
        EXPECT_EQ(b->left(), (i / 3) * 100 + 8) << "item " << i << ": three rows, column " << i / 3;
        EXPECT_EQ(b->top(), (i % 3) * buttonHeight + topMargin) << "item " << i;
        EXPECT_EQ(b->width(), 100) << "(210 - 10) div 2";
        EXPECT_EQ(b->height(), buttonHeight);
        EXPECT_EQ(static_cast<const TKwRadioButton*>(b)->caption(), std::string(1, char('a' + i)));
    }
    struct {
        int set, expected;
    } columns[] = {{0, 1}, {20, 16}, {-5, 1}, {3, 3}};
    for (const auto& c : columns) {
        g->setColumns(c.set);
        EXPECT_EQ(g->columns(), c.expected) << c.set;
    }
}

TEST_F(RadioTest, ItemIndexChecksItsButtonAndClicksSetIt)
{
    auto* g = make<TKwRadioGroup>("grpA");
    g->items().assign(std::vector<std::string>{"a", "b", "c"});
    std::vector<int> clicks;
    g->onClick = [&](Component&) { clicks.push_back(g->itemIndex()); };
    struct {
        int set, expected;
    } cases[] = {{1, 1}, {7, 2}, {-4, -1}, {0, 0}};
    for (const auto& c : cases) {
        g->setItemIndex(c.set);
        EXPECT_EQ(g->itemIndex(), c.expected) << c.set;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->buttons()[std::size_t(i)]->checked(), i == c.expected) << c.set << " button " << i;
    }
    clicks.clear();
    QWidget* third = g->buttons()[2]->widget();
    // A real mouse click on the third button must move the group's ItemIndex and raise the group's
    // OnClick once.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(8, third->height() / 2));
    EXPECT_EQ(g->itemIndex(), 2);
    EXPECT_EQ(clicks, std::vector<int>{2}) << "a click on a button is the group's click";

    // Replacing the items with one line rebuilds the buttons and pulls ItemIndex down from 2 to 0.
    g->items().assign(std::vector<std::string>{"x"});
    EXPECT_EQ(g->itemIndex(), 0) << "kept below the line count";
    EXPECT_EQ(g->buttons().size(), 1u);

    g->setEnabled(false);
    EXPECT_FALSE(g->buttons()[0]->enabled());
}

TEST_F(RadioTest, KeysInAButtonReachTheGroup)
{
    auto* g = make<TKwRadioGroup>("grpA");
    g->setBounds(0, 0, 200, 80);
    g->items().assign(std::vector<std::string>{"a", "b"});
    g->setItemIndex(0);
    std::vector<std::string> log;
    g->onKeyPress = [&](Component& sender, char16_t& key) { log.push_back(sender.name() + " " + char(key)); };
    g->buttons()[0]->setFocus();
    // The key is sent to the button's widget, but the logged sender must be the group.
    QTest::keyClick(g->buttons()[0]->widget(), Qt::Key_X);
    EXPECT_EQ(log, std::vector<std::string>{"grpA x"});
}
