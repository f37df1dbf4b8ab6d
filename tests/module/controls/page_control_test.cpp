/*
 * Tests the owner-drawn page control. Tabs are painted in the window caption colours, hidden pages
 * are left out of the tab numbering, and an OnDrawTab handler replaces the default drawing. The
 * pages helper builds a control with one tab sheet per caption. The drawn helper paints a single
 * tab onto a white image so single pixels can be compared.
 */
#include "module/controls/controls_app.h"

#include "module/controls/ext_page_control.h"
#include "toolkit/color.h"
#include "toolkit/tab_sheet.h"

#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class PageControlTest : public corvane::test::ControlsTest {
protected:
    TExtPageControl* pages(std::initializer_list<const char*> captions)
    {
        // One running counter gives every page control and tab sheet in a test its own name, since
        // several controls share the form.
        auto* pg = make<TExtPageControl>("pg" + std::to_string(++m_controls));
        pg->setBounds(0, 0, 300, 200);
        for (const char* caption : captions) {
            auto* ts = new TabSheet(form);
            ts->setName("ts" + std::to_string(++m_controls));
            ts->setCaption(caption);
            ts->setPageControl(pg);
        }
        return pg;
    }
    // One tab drawn alone, on a white 80 by 20 image.
    static QImage drawn(TExtPageControl& pg, int tab, bool active)
    {
        QImage image(80, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The control's font is set on the painter so the caption text matches what the tab bar
        // itself draws.
        p.setFont(pg.font().toQFont());
        pg.drawTab(p, tab, QRect(0, 0, 80, 20), active);
        return image;
    }

private:
    int m_controls = 0;
};

} // namespace

TEST_F(PageControlTest, TabsArePaintedLikeWindowCaptions)
{
    auto* pg = pages({"条件", "选项"});
    EXPECT_TRUE(pg->ownerDraw());
    const QImage active = drawn(*pg, 0, true);
    EXPECT_EQ(QColor(active.pixel(1, 1)), QColor(Qt::white)) << "the active tab is shrunk by 2 pixels";
    // Pixel (3,3) lies inside the shrunk area, so it shows the fill colour of the active tab.
    EXPECT_EQ(QColor(active.pixel(3, 3)), toQColor(Colors::ActiveCaption));
    const QImage inactive = drawn(*pg, 1, false);
    EXPECT_EQ(QColor(inactive.pixel(1, 1)), toQColor(Colors::InactiveCaption));

    // The real tab bar draws the same way.
    const QImage shot = pg->renderToImage();
    const QRect second = pg->tabWidget()->tabBar()->tabRect(1);
    // tabRect is in tab bar coordinates. Its top-left plus one pixel is mapped into the control's
    // widget to find the spot to read in the rendered shot.
    const QPoint inBar = pg->tabWidget()->tabBar()->mapTo(pg->widget(), second.topLeft() + QPoint(1, 1));
    EXPECT_EQ(QColor(shot.pixel(inBar)), toQColor(Colors::InactiveCaption));
}

TEST_F(PageControlTest, AHiddenTabIsSkipped)
{
    auto* withHidden = pages({"一", "二", "三"});
    withHidden->page(1)->setTabVisible(false);
    auto* without = pages({"一", "三"});
    // drawTab's tab number counts visible tabs only. The second comparison rules out both images
    // being the same for every tab.
    EXPECT_EQ(drawn(*withHidden, 1, false), drawn(*without, 1, false))
        << "the second tab shows the third page's caption";
    EXPECT_NE(drawn(*withHidden, 1, false), drawn(*withHidden, 0, false));
}

TEST_F(PageControlTest, OnDrawTabDrawsInstead)
{
    auto* pg = pages({"一", "二"});
    std::vector<std::pair<int, bool>> calls;
    pg->onDrawTab = [&](Component&, QPainter&, int tab, const QRect&, bool active) { calls.emplace_back(tab, active); };
    const QImage image = drawn(*pg, 1, false);
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::white)) << "nothing of the default drawing";
}
