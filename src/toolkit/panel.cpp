/*
 * Draws a panel's frame in layers from the outside in: an optional single border line, the outer
 * bevel, a BorderWidth gap, then the inner bevel, with the caption in the rectangle that is left.
 * clientRect adds up the same layers, so the content area matches the painted frame. Setters that
 * change the frame's thickness go through changed(), which realigns the children and repaints.
 * Caption and Alignment only repaint, because they leave the client area unchanged.
 */
#include "toolkit/panel.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QPainter>

namespace corvane::toolkit {

Panel::Panel(Component* owner)
    : Control(owner, new detail::Bridged<QWidget>)
{
    setClickOnMouseUp(true);
    setFillsBackground(true);
    setBounds(0, 0, 185, 41);
}

const PropertyTable& Panel::properties()
{
    static const std::vector<std::string> bevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    static const PropertyTable table =
        PropertyTable::derive("TPanel", Control::properties())
            .add("Caption", &Panel::caption, &Panel::setCaption)
            .addEnum("BevelInner", &Panel::bevelInner, &Panel::setBevelInner, bevels)
            .addEnum("BevelOuter", &Panel::bevelOuter, &Panel::setBevelOuter, bevels)
            .add("BevelWidth", &Panel::bevelWidth, &Panel::setBevelWidth)
            .add("BorderWidth", &Panel::borderWidth, &Panel::setBorderWidth)
            .addEnum("BorderStyle", &Panel::borderStyle, &Panel::setBorderStyle, {"bsNone", "bsSingle"})
            .addEnum("Alignment", &Panel::alignment, &Panel::setAlignment, {"taLeftJustify", "taRightJustify", "taCenter"});
    return table;
}

void Panel::changed()
{
    realign();
    invalidate();
}

void Panel::setCaption(const std::string& caption)
{
    m_caption = caption;
    invalidate();
}

void Panel::setBevelInner(BevelCut cut)
{
    m_bevelInner = cut;
    changed();
}

void Panel::setBevelOuter(BevelCut cut)
{
    m_bevelOuter = cut;
    changed();
}

void Panel::setBevelWidth(int width)
{
    // The bevel width is at least 1, and the border width below is at least 0.
    m_bevelWidth = std::max(1, width);
    changed();
}

void Panel::setBorderWidth(int width)
{
    m_borderWidth = std::max(0, width);
    changed();
}

void Panel::setBorderStyle(PanelBorderStyle style)
{
    m_borderStyle = style;
    changed();
}

void Panel::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

QRect Panel::clientRect() const
{
    // For example, BorderWidth 2, both bevels on with width 1, and a single border give an inset
    // of 2+1+1+1 = 5, so a 185×41 panel has a 175×31 client rectangle at (5, 5).
    int inset = m_borderWidth;
    if (m_bevelOuter != BevelCut::None)
        inset += m_bevelWidth;
    if (m_bevelInner != BevelCut::None)
        inset += m_bevelWidth;
    if (m_borderStyle == PanelBorderStyle::Single)
        inset += 1;
    return QRect(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
}

void Panel::paintOver(QPainter& painter)
{
    QRect r(0, 0, width(), height());
    const QColor light = toQColor(Colors::BtnHighlight), dark = toQColor(Colors::BtnShadow);
    // Each of the m_bevelWidth rings is one pixel wide and shrinks r by one on every side. Raised
    // puts the light colour at the top and left and the dark colour at the bottom and right; other
    // cuts swap them. Space draws nothing but still takes up its width.
    auto bevel = [&](BevelCut cut) {
        if (cut == BevelCut::None)
            return;
        for (int i = 0; i < m_bevelWidth; ++i) {
            if (cut != BevelCut::Space) {
                const QColor topLeft = cut == BevelCut::Raised ? light : dark;
                const QColor bottomRight = cut == BevelCut::Raised ? dark : light;
                painter.setPen(topLeft);
                painter.drawLine(r.left(), r.top(), r.right(), r.top());
                painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
                painter.setPen(bottomRight);
                painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
            }
            r.adjust(1, 1, -1, -1);
        }
    };
    // The border line is drawn inside r, then r shrinks past it so the bevels start within the
    // line.
    if (m_borderStyle == PanelBorderStyle::Single) {
        painter.setPen(toQColor(Colors::WindowFrame));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    bevel(m_bevelOuter);
    // The BorderWidth gap between the two bevels is left unpainted.
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    bevel(m_bevelInner);
    if (!m_caption.empty()) {
        painter.setFont(font().toQFont());
        // A disabled panel draws its caption in GrayText, single-line and centred vertically
        // inside the frame.
        painter.setPen(enabled() ? toQColor(font().color()) : toQColor(Colors::GrayText));
        const Qt::Alignment a = m_alignment == Alignment::LeftJustify ? Qt::AlignLeft
            : m_alignment == Alignment::RightJustify                 ? Qt::AlignRight
                                                                     : Qt::AlignHCenter;
        painter.drawText(r, int(a | Qt::AlignVCenter | Qt::TextSingleLine), QString::fromStdString(m_caption));
    }
}

} // namespace corvane::toolkit
