/*
 * Implements a thin bar that resizes the neighbouring aligned control when dragged. resizedControl
 * finds the visible sibling with the same alignment whose edge touches the splitter. moveBy
 * changes that control's width or height, never below MinSize, and fires OnMoved. The mouse
 * handlers turn a left-button drag along the splitter's axis into moveBy calls.
 */
#include "toolkit/splitter.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

namespace corvane::toolkit {

Splitter::Splitter(Component* owner)
    : Control(owner, new detail::Bridged<QWidget>)
{
    setWindowed(false);
    setBounds(0, 0, 3, 100);
    // A new splitter is a 3-pixel vertical bar aligned left, so by default it resizes the control
    // on its left.
    setAlign(Align::Left);
    setCursor(-14); // crHSplit
}

const PropertyTable& Splitter::properties()
{
    static const PropertyTable table = PropertyTable::derive("TSplitter", Control::properties())
                                           .add("MinSize", &Splitter::minSize, &Splitter::setMinSize)
                                           .add("Beveled", &Splitter::beveled, &Splitter::setBeveled)
                                           .addEvent("OnMoved", &Splitter::onMoved);
    return table;
}

bool Splitter::horizontal() const
{
    return align() == Align::Left || align() == Align::Right;
}

Control* Splitter::resizedControl() const
{
    if (!parent())
        return nullptr;
    for (Control* c : parent()->controls()) {
        // The first sibling whose edge meets the splitter exactly is taken. For alLeft, a panel at
        // left 0 with width 120 matches a splitter at left 120.
        if (c == this || !c->visible() || c->align() != align())
            continue;
        switch (align()) {
        case Align::Left:
            if (c->left() + c->width() == left())
                return c;
            break;
        case Align::Right:
            if (c->left() == left() + width())
                return c;
            break;
        case Align::Top:
            if (c->top() + c->height() == top())
                return c;
            break;
        case Align::Bottom:
            if (c->top() == top() + height())
                return c;
            break;
        default: break;
        }
    }
    return nullptr;
}

void Splitter::moveBy(int delta)
{
    Control* c = resizedControl();
    if (!c || delta == 0)
        return;
    // For Left and Top a positive delta grows the control; for Right and Bottom it shrinks it,
    // since those controls lie beyond the splitter. For alLeft with MinSize 30, width 50 and delta
    // -40 give 30.
    switch (align()) {
    case Align::Left: c->setWidth(std::max(m_minSize, c->width() + delta)); break;
    case Align::Right: c->setWidth(std::max(m_minSize, c->width() - delta)); break;
    case Align::Top: c->setHeight(std::max(m_minSize, c->height() + delta)); break;
    case Align::Bottom: c->setHeight(std::max(m_minSize, c->height() - delta)); break;
    default: return;
    }
    onMoved(*this);
}

void Splitter::mouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (button == MouseButton::Left) {
        m_dragging = true;
        // Only the coordinate along the drag axis is kept: x for a left or right splitter, y for a
        // top or bottom one.
        m_dragStart = horizontal() ? x : y;
    }
    Control::mouseDown(button, shift, x, y);
}

void Splitter::mouseMove(ShiftState shift, int x, int y)
{
    if (m_dragging) {
        // Each move measures from the press point in the splitter's own coordinates; the deltas
        // are not added up between moves.
        const int delta = (horizontal() ? x : y) - m_dragStart;
        moveBy(delta);
    }
    Control::mouseMove(shift, x, y);
}

void Splitter::mouseUp(MouseButton button, ShiftState shift, int x, int y)
{
    // Releasing any button ends the drag.
    m_dragging = false;
    Control::mouseUp(button, shift, x, y);
}

} // namespace corvane::toolkit
