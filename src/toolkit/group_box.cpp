/*
 * Wraps a Qt group box as a control that holds other controls, publishes Caption on top of the
 * control properties, and shrinks clientRect to the area below the title and inside the frame.
 */
#include "toolkit/group_box.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QFontMetrics>
#include <QGroupBox>

namespace corvane::toolkit {

GroupBox::GroupBox(Component* owner)
    : Control(owner, new detail::Bridged<QGroupBox>)
{
    setClickOnMouseUp(true);
    setBounds(0, 0, 185, 105);
}

const PropertyTable& GroupBox::properties()
{
    static const PropertyTable table = PropertyTable::derive("TGroupBox", Control::properties())
                                           .add("Caption", &GroupBox::caption, &GroupBox::setCaption);
    return table;
}

QGroupBox* GroupBox::groupBox() const
{
    return static_cast<QGroupBox*>(widget());
}

void GroupBox::setCaption(const std::string& caption)
{
    m_caption = caption;
    groupBox()->setTitle(QString::fromStdString(caption));
}

QRect GroupBox::clientRect() const
{
    // Below the title's text height, inside the frame (one more pixel with the 3-D look).
    QRect r(0, 0, width(), height());
    // With a 13-pixel font line and ctl3D on, the 185x105 box gives a client rect at (2,15), 181
    // wide and 88 high.
    r.setTop(r.top() + QFontMetrics(font().toQFont()).height());
    const int inset = ctl3D() ? 2 : 1;
    return r.adjusted(inset, inset, -inset, -inset);
}

} // namespace corvane::toolkit
