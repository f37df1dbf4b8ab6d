/*
 * Lays out a ToolBar's ToolButton children and passes the bar's button settings down to their Qt
 * buttons. Setters store the new value, and those that change sizes call arrange, which calls
 * realign. alignControls, the override of Control's alignment step, places the visible buttons
 * left to right from the top-left of the rectangle it is given. When captions show, every button
 * is widened to fit the widest caption, and when Wrapable is on the buttons break into further
 * rows of ButtonHeight. Flat and the caption style are applied only to the buttons present when
 * those setters run.
 */
#include "toolkit/tool_bar.h"

#include "toolkit/property_table.h"
#include "toolkit/tool_button.h"
#include "toolkit/widget_bridge.h"

#include <QFontMetrics>
#include <QToolButton>

#include <algorithm>

namespace corvane::toolkit {

namespace {
// Room beside a caption inside a button: the frame and a little air.
constexpr int CaptionMargin = 10;
} // namespace

ToolBar::ToolBar(Component* owner)
    : Control(owner, new detail::Bridged<QWidget>)
{
    setFillsBackground(true);
    setBounds(0, 0, 150, 29);
    setAlign(Align::Top);
}

const PropertyTable& ToolBar::properties()
{
    static const PropertyTable table = PropertyTable::derive("TToolBar", Control::properties())
                                           .add("ButtonWidth", &ToolBar::buttonWidth, &ToolBar::setButtonWidth)
                                           .add("ButtonHeight", &ToolBar::buttonHeight, &ToolBar::setButtonHeight)
                                           .add("ShowCaptions", &ToolBar::showCaptions, &ToolBar::setShowCaptions)
                                           .add("Flat", &ToolBar::flat, &ToolBar::setFlat)
                                           .add("List", &ToolBar::list, &ToolBar::setList)
                                           .add("Wrapable", &ToolBar::wrapable, &ToolBar::setWrapable);
    return table;
}

void ToolBar::setButtonWidth(int width)
{
    // Clamped to at least 1, so every button has some width and x always moves on in
    // alignControls; setButtonWidth(0) or setButtonWidth(-5) stores 1.
    m_buttonWidth = std::max(1, width);
    arrange();
}

void ToolBar::setButtonHeight(int height)
{
    m_buttonHeight = std::max(1, height);
    arrange();
}

void ToolBar::setShowCaptions(bool show)
{
    m_showCaptions = show;
    // Each ToolButton child gets its Qt style from ShowCaptions and List together: off gives icon
    // only, on with List gives text beside the icon, and on without List gives text under it;
    // other kinds of children are skipped.
    for (Control* c : controls())
        if (auto* b = dynamic_cast<ToolButton*>(c))
            b->toolButton()->setToolButtonStyle(show ? (m_list ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon)
                                                     : Qt::ToolButtonIconOnly);
    arrange();
}

void ToolBar::setFlat(bool flat)
{
    m_flat = flat;
    for (Control* c : controls())
        if (auto* b = dynamic_cast<ToolButton*>(c))
            b->toolButton()->setAutoRaise(flat);
}

void ToolBar::setList(bool list)
{
    m_list = list;
    // Calling setShowCaptions again with the stored value is what restyles the buttons for the new
    // List value and lays them out again.
    setShowCaptions(m_showCaptions);
}

void ToolBar::setWrapable(bool wrapable)
{
    m_wrapable = wrapable;
    arrange();
}

void ToolBar::arrange()
{
    realign();
}

void ToolBar::alignControls(QRect& rect)
{
    // The base class gets the rectangle first, and the buttons are then placed inside rect as that
    // call leaves it.
    Control::alignControls(rect);
    // With captions shown, every button is as wide as the widest caption needs.
    int buttonWidth = m_buttonWidth;
    if (m_showCaptions) {
        for (Control* c : controls())
            if (auto* b = dynamic_cast<ToolButton*>(c); b && b->visible() && !b->caption().empty()) {
                const QFontMetrics metrics(b->toolButton()->font());
                // All ampersands are removed before measuring, so a caption such as "&Open" is
                // measured as "Open".
                const QString text = QString::fromStdString(b->caption()).remove(QLatin1Char('&'));
                // The width only grows, and one value serves every button: a caption 40 pixels
                // wide with the default 23 gives 40 + 10 = 50 for all of them.
                buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(text) + CaptionMargin);
            }
    }
    int x = rect.left();
    int y = rect.top();
    for (Control* c : controls()) {
        auto* b = dynamic_cast<ToolButton*>(c);
        if (!b || !b->visible())
            continue;
        // Separators and dividers are a fixed 8 wide whatever ButtonWidth is, and a DropDown
        // button gets 13 more, so with the default width it is 23 + 13 = 36.
        const bool separator = b->style() == ToolButtonStyle::Separator || b->style() == ToolButtonStyle::Divider;
        const int w = separator ? 8 : buttonWidth + (b->style() == ToolButtonStyle::DropDown ? 13 : 0);
        // A button that would cross the right edge starts the next row.
        if (m_wrapable && x > rect.left() && x + w > rect.right() + 1) {
            x = rect.left();
            y += m_buttonHeight;
        }
        b->setBounds(x, y, w, m_buttonHeight);
        x += w;
    }
}

void ToolBar::controlsChanged()
{
    // Changes to the children during destruction are ignored, so no layout runs on a bar that is
    // being destroyed.
    if (!isDestroying())
        arrange();
}

} // namespace corvane::toolkit
