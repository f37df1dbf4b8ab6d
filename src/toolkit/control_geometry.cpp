// A control's bounds, alignment, anchors and z-order.
#include "toolkit/control.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvane::toolkit {

// Geometry -----------------------------------------------------------------------------

void Control::setBounds(int left, int top, int width, int height)
{
    setBoundsInternal(left, top, width, height, false);
}

void Control::setBoundsInternal(int left, int top, int width, int height, bool fromLayout)
{
    // Negative sizes clamp to 0, and the widget is touched only when something changed.
    width = std::max(0, width);
    height = std::max(0, height);
    const bool resized = width != m_width || height != m_height;
    const bool moved = left != m_left || top != m_top;
    if (moved || resized) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        applyGeometry();
    }
    // Only bounds set from outside become the anchor origin; if layout results did, anchored
    // controls would drift on each resize.
    if (!fromLayout)
        recordAnchorOrigin();
    if (resized) {
        realign();
        this->resized();
    }
    // Layout passes fromLayout, so moving an aligned child does not realign the parent that is
    // laying it out.
    if ((moved || resized) && !fromLayout && m_parent && m_align != Align::None)
        m_parent->realign();
}

void Control::applyGeometry()
{
    if (m_widget)
        m_widget->setGeometry(m_left, m_top, m_width, m_height);
}

QRect Control::clientRect() const
{
    return QRect(0, 0, clientWidth(), clientHeight());
}

void Control::setAlign(Align align)
{
    if (align == m_align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->realign();
}

void Control::setAnchors(Anchors anchors)
{
    m_anchors = anchors;
    recordAnchorOrigin();
}

void Control::recordAnchorOrigin()
{
    // With no parent there is nothing to measure against; applyAnchors records again once there is
    // one.
    if (!m_parent) {
        m_anchorValid = false;
        return;
    }
    m_anchorRect = boundsRect();
    m_anchorParentSize = QSize(m_parent->clientWidth(), m_parent->clientHeight());
    m_anchorValid = true;
}

void Control::applyAnchors()
{
    if (!m_parent || m_align != Align::None)
        return;
    if (!m_anchorValid) {
        recordAnchorOrigin();
        return;
    }
    const QSize now(m_parent->clientWidth(), m_parent->clientHeight());
    // Per axis: both sides anchored stretches by the parent's growth, the far side alone moves by
    // it, the near side alone keeps the position, and neither keeps the centre in proportion.
    // Example: pos 40, size 20, parent 200 to 300 gives centre 50 to 75, so pos 65.
    auto axis = [](bool low, bool high, int pos, int size, int oldParent, int newParent, int& outPos, int& outSize) {
        outPos = pos;
        outSize = size;
        const int delta = newParent - oldParent;
        if (high) {
            if (low)
                outSize = size + delta;
            else
                outPos = pos + delta;
        } else if (!low && oldParent > 0) {
            const int centre = pos + size / 2;
            outPos = int(std::lround(double(centre) * newParent / oldParent)) - size / 2;
        }
    };
    int l, w, t, h;
    axis(m_anchors.has(Anchor::Left), m_anchors.has(Anchor::Right), m_anchorRect.x(), m_anchorRect.width(),
         m_anchorParentSize.width(), now.width(), l, w);
    axis(m_anchors.has(Anchor::Top), m_anchors.has(Anchor::Bottom), m_anchorRect.y(), m_anchorRect.height(),
         m_anchorParentSize.height(), now.height(), t, h);
    // fromLayout keeps the recorded origin, so each resize is computed from the placed bounds, not
    // from the last result.
    setBoundsInternal(l, t, w, h, true);
}

void Control::realign()
{
    // While disabled or loading the request is only remembered; enableAlign or loaded performs it
    // later.
    if (m_alignDisabled > 0 || isLoading()) {
        m_realignPending = true;
        return;
    }
    // Guards re-entry, since setting a child's bounds can lead back here.
    if (m_aligning)
        return;
    m_aligning = true;
    m_realignPending = false;
    QRect rect = clientRect();
    alignControls(rect);
    // Unaligned children follow their anchors after the aligned ones have taken their space.
    for (Control* child : m_controls)
        if (child->m_align == Align::None)
            child->applyAnchors();
    m_aligning = false;
}

void Control::enableAlign()
{
    // Counts nest, so only the last enableAlign runs a held layout; a call at zero does nothing.
    if (m_alignDisabled > 0 && --m_alignDisabled == 0 && m_realignPending)
        realign();
}

void Control::alignControls(QRect& rect)
{
    int x0 = rect.left(), y0 = rect.top(), x1 = rect.left() + rect.width(), y1 = rect.top() + rect.height();
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align a : order) {
        std::vector<Control*> list;
        for (Control* c : m_controls)
            if (c->m_align == a && c->m_visible)
                list.push_back(c);
        // Bottom and right keys are negated, so the child nearest that edge is placed first and
        // stays outermost; stable_sort keeps child order on ties.
        auto key = [a](const Control* c) {
            switch (a) {
            case Align::Top: return c->m_top;
            case Align::Bottom: return -(c->m_top + c->m_height);
            case Align::Left: return c->m_left;
            case Align::Right: return -(c->m_left + c->m_width);
            default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const Control* p, const Control* q) { return key(p) < key(q); });
        for (Control* c : list) {
            // Clamped so a crowded parent gives size 0 rather than a negative one.
            const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
            switch (a) {
            case Align::Top:
                c->setBoundsInternal(x0, y0, w, c->m_height, true);
                y0 += c->m_height;
                break;
            case Align::Bottom:
                c->setBoundsInternal(x0, y1 - c->m_height, w, c->m_height, true);
                y1 -= c->m_height;
                break;
            case Align::Left:
                c->setBoundsInternal(x0, y0, c->m_width, h, true);
                x0 += c->m_width;
                break;
            case Align::Right:
                c->setBoundsInternal(x1 - c->m_width, y0, c->m_width, h, true);
                x1 -= c->m_width;
                break;
            // Each client child gets the whole remaining rect, so several of them overlap.
            case Align::Client: c->setBoundsInternal(x0, y0, w, h, true); break;
            case Align::None: break;
            }
        }
    }
    rect = QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Control::bringToFront()
{
    if (m_widget)
        m_widget->raise();
    if (m_parent) {
        auto& list = m_parent->m_controls;
        // The front is the end of m_controls, matching raise; the parent is not realigned, though
        // alignControls breaks ties by this order.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
    }
}

void Control::sendToBack()
{
    if (m_widget)
        m_widget->lower();
    if (m_parent) {
        auto& list = m_parent->m_controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.insert(list.begin(), this);
    }
}

} // namespace corvane::toolkit
