/*
 * Checks the layout of toolkit controls on offscreen forms. Align is applied in the order top,
 * bottom, left, right, client, whatever order the controls were created in. Anchors keep a
 * control's distances to its parent's edges, a splitter resizes the control before it, and tool
 * buttons wrap to new rows. The file also checks offscreen rendering and which font and text
 * colour each control takes from its parent. Each test builds its own form and frees it at the
 * end.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/button.h"
#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/panel.h"
#include "toolkit/splitter.h"
#include "toolkit/tool_bar.h"
#include "toolkit/tool_button.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QToolButton>

using namespace corvane::toolkit;

namespace {
class LayoutTest : public corvane::test::ToolkitTest { };

// The bounds are set before the align, so a panel keeps the size the alignment does not stretch;
// for example, the Top panel keeps height 30 and takes the full width.
Panel* panel(Form* form, Align align, int left, int top, int width, int height)
{
    auto* p = new Panel(form);
    p->setBounds(left, top, width, height);
    p->setParent(form);
    p->setAlign(align);
    return p;
}
} // namespace

TEST_F(LayoutTest, AlignFollowsTheOldOrderAndAnchorsFollowTheParent)
{
    Form* form = Form::create<Form>();
    form->setBounds(0, 0, 400, 300);
    Panel* top = panel(form, Align::Top, 0, 0, 10, 30);
    Panel* bottom = panel(form, Align::Bottom, 0, 0, 10, 40);
    Panel* left = panel(form, Align::Left, 0, 0, 50, 10);
    Panel* client = panel(form, Align::Client, 0, 0, 10, 10);
    Panel* right = panel(form, Align::Right, 0, 0, 60, 10);
    // On a 400×300 form, top spans 0 to 30 and bottom spans 260 to 300. Left and right share rows
    // 30 to 260 (height 230), with right at 400 − 60 = 340. Client fills x 50 to 340, a width of
    // 290.
    struct {
        const char* desc;
        Control* control;
        QRect expected;
    } cases[] = {
        {"top takes the full width", top, QRect(0, 0, 400, 30)},
        {"bottom next", bottom, QRect(0, 260, 400, 40)},
        {"left between them", left, QRect(0, 30, 50, 230)},
        {"right between them, whatever its creation order", right, QRect(340, 30, 60, 230)},
        {"client takes the rest", client, QRect(50, 30, 290, 230)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->boundsRect(), c.expected) << c.desc;

    auto* button = new Button(form);
    button->setParent(client);
    button->setBounds(200, 180, 75, 25);
    button->setAnchors({Anchor::Right, Anchor::Bottom});
    auto* stretch = new Button(form);
    stretch->setParent(client);
    stretch->setBounds(10, 10, 100, 25);
    stretch->setAnchors({Anchor::Left, Anchor::Top, Anchor::Right});
    // Growing the form by 100×50 grows client from 290×230 to 390×280. The Right|Bottom button
    // moves by the same amounts (200→300, 180→230), and the Left|Top|Right button widens from 100
    // to 200.
    form->setBounds(0, 0, 500, 350);
    EXPECT_EQ(client->boundsRect(), QRect(50, 30, 390, 280));
    EXPECT_EQ(button->boundsRect(), QRect(300, 230, 75, 25)) << "keeps its distance to the right and bottom";
    EXPECT_EQ(stretch->boundsRect(), QRect(10, 10, 200, 25)) << "stretches with the parent";

    right->setVisible(false);
    // With right hidden, client spans x 50 to 500, a width of 450.
    EXPECT_EQ(client->width(), 450) << "a hidden aligned control gives its room back";
    form->free();
}

TEST_F(LayoutTest, ASplitterResizesTheControlBeforeIt)
{
    Form* form = Form::create<Form>();
    form->setBounds(0, 0, 400, 300);
    Panel* left = panel(form, Align::Left, 0, 0, 100, 10);
    auto* splitter = new Splitter(form);
    splitter->setParent(form);
    splitter->setLeft(100);
    Panel* client = panel(form, Align::Client, 0, 0, 10, 10);
    // The splitter sits at left 100, where the left-aligned panel ends, and it takes that panel as
    // the control it resizes.
    EXPECT_EQ(splitter->resizedControl(), left);
    splitter->moveBy(40);
    // A 40-pixel move widens the left panel from 100 to 140; client now starts at 143, just after
    // the splitter.
    EXPECT_EQ(left->width(), 140);
    EXPECT_EQ(client->left(), 143);
    splitter->moveBy(-500);
    // A large negative move stops at minSize instead of shrinking the panel past it.
    EXPECT_EQ(left->width(), splitter->minSize());
    form->free();
}

TEST_F(LayoutTest, ToolButtonsThatDoNotFitWrapToTheNextRow)
{
    Form* form = Form::create<Form>();
    form->setBounds(0, 0, 151, 300);
    auto* bar = new ToolBar(form);
    bar->setParent(form);
    bar->setButtonWidth(48);
    std::vector<ToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        buttons.push_back(new ToolButton(form));
        buttons.back()->setParent(bar);
    }
    // The form is 151 wide and buttons are 48 wide, so three fit at 0, 48 and 96, ending at 144.
    // The fourth, a drop-down 13 wider at 61, wraps to the next row at left 0, top 22.
    buttons[3]->setStyle(ToolButtonStyle::DropDown);
    EXPECT_EQ(buttons[2]->left(), 96);
    EXPECT_EQ(buttons[2]->top(), 0);
    EXPECT_EQ(buttons[3]->left(), 0);
    EXPECT_EQ(buttons[3]->top(), 22);
    EXPECT_EQ(buttons[3]->width(), 61);

    bar->setWrapable(false);
    // Without wrapping the fourth button stays on the first row at 144, even though it runs past
    // the form's width.
    EXPECT_EQ(buttons[3]->left(), 144);
    EXPECT_EQ(buttons[3]->top(), 0);

    // Shown captions widen every button to the widest one, which then fits.
    bar->setWrapable(true);
    buttons[0]->setCaption("A");
    buttons[3]->setCaption("A much longer caption");
    // Showing captions makes every button as wide as the widest caption needs, and the drop-down
    // button keeps its extra 13.
    bar->setShowCaptions(true);
    const int needed = QFontMetrics(buttons[3]->toolButton()->font()).horizontalAdvance("A much longer caption");
    EXPECT_GT(buttons[0]->width(), needed);
    EXPECT_EQ(buttons[1]->width(), buttons[0]->width());
    EXPECT_EQ(buttons[3]->width(), buttons[0]->width() + 13);
    form->free();
}

TEST_F(LayoutTest, ControlsRenderOffscreen)
{
    Form* form = Form::create<Form>();
    form->setBounds(0, 0, 200, 100);
    Panel* p = panel(form, Align::Client, 0, 0, 10, 10);
    p->setCaption("Panel");
    p->setColor(Colors::rgb(255, 0, 0));
    p->setBevelOuter(BevelCut::None);
    // The client-aligned panel renders at its full 200×100 size, and with no outer bevel the pixel
    // at (5,5) shows the fill colour.
    const QImage image = p->renderToImage();
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0)) << "filled with its Color";
    form->free();
}

// A control's font reaches its widget however often it is applied, and a control with a
// font of its own keeps it, colour and all, inside a parent with another.
TEST_F(LayoutTest, FontsAndTextColoursFollowTheParentUnlessTheirOwn)
{
    Form* form = Form::create<Form>();
    auto* outer = panel(form, Align::None, 0, 0, 200, 100);
    outer->font().setColor(Colors::Red);
    outer->font().setName("Arial");
    auto* follows = new Panel(form);
    auto* own = new Panel(form);
    auto* plain = new Panel(form); // the default font, not the parent's
    // plain opts out of the parent font before it is parented, so it keeps the default Tahoma and
    // the default colour.
    plain->setParentFont(false);
    own->font().setColor(Colors::Black);
    own->font().setName("Courier");
    // Every font is set before parenting, so the checks cover what setParent resolves for each
    // panel.
    for (Panel* p : {follows, own, plain})
        p->setParent(outer);
    const auto textColour = [](Control* c) { return c->widget()->palette().color(QPalette::Active, QPalette::WindowText); };
    EXPECT_EQ(textColour(follows), toQColor(Colors::Red));
    EXPECT_EQ(follows->widget()->font().family(), "Arial");
    EXPECT_EQ(textColour(own), toQColor(Colors::Black)) << "its own colour, not the parent's";
    EXPECT_EQ(own->widget()->font().family(), "Courier");
    EXPECT_EQ(textColour(plain), toQColor(plain->font().color()));
    EXPECT_EQ(plain->widget()->font().family(), "Tahoma") << "the default font";

    // Back and forth: the last font and colour set are the ones shown.
    outer->font().setColor(Colors::Blue);
    // Setting blue and then red checks that the last colour applied is the one the widget shows.
    outer->font().setColor(Colors::Red);
    follows->setParentFont(false);
    follows->font().setColor(Colors::Green);
    // Switching ParentFont back on drops follows' own green and takes the parent's red again,
    // while own keeps its black.
    follows->setParentFont(true);
    EXPECT_EQ(textColour(follows), toQColor(Colors::Red));
    EXPECT_EQ(textColour(own), toQColor(Colors::Black));
    form->free();
}
