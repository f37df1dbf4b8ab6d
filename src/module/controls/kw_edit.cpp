/*
 * Keeps a caption label beside an edit. The edit owns the label, and every change of bounds,
 * parent, caption, position or spacing ends in placeLabel, which sets the label on the chosen
 * side. Subclasses extend placeAttached so that their own attached controls move in the same pass.
 */
#include "module/controls/kw_edit.h"

#include "toolkit/property_table.h"

namespace corvane::module {

using namespace toolkit;

TKwEdit::TKwEdit(Component* owner)
    : Edit(owner)
{
    auto* label = new Label(this);
    label->setName("EditLabel");
    label->setFocusControl(this);
    m_label = ComponentRef<Label>(label);
}

const PropertyTable& TKwEdit::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TKwEdit", Edit::properties())
            .add("Caption", &TKwEdit::caption, &TKwEdit::setCaption)
            .addEnum("LabelPosition", &TKwEdit::labelPosition, &TKwEdit::setLabelPosition,
                     {"lpAbove", "lpBelow", "lpLeft", "lpRight"})
            .add("LabelSpacing", &TKwEdit::labelSpacing, &TKwEdit::setLabelSpacing);
    return table;
}

std::string TKwEdit::caption() const
{
    return m_label ? m_label->caption() : std::string();
}

void TKwEdit::setCaption(const std::string& caption)
{
    if (!m_label)
        return;
    m_label->setCaption(caption);
    placeLabel();
}

void TKwEdit::setLabelPosition(TLabelPosition position)
{
    m_labelPosition = position;
    placeLabel();
}

void TKwEdit::setLabelSpacing(int spacing)
{
    // A negative spacing is dropped entirely, so the old spacing and the label's place both stay.
    if (spacing < 0)
        return;
    m_labelSpacing = spacing;
    placeLabel();
}

void TKwEdit::placeLabel()
{
    Label* l = m_label.get();
    if (!l)
        return;
    const int s = m_labelSpacing;
    // Left and Right centre the label vertically. With the edit at left 100, top 50 and height 21,
    // and a 40 by 13 label at spacing 4, Left puts the label at (56, 54).
    const int middle = top() + (height() - l->height()) / 2;
    switch (m_labelPosition) {
    case TLabelPosition::Above: l->setBounds(left(), top() - l->height() - s, l->width(), l->height()); break;
    case TLabelPosition::Below: l->setBounds(left(), top() + height() + s, l->width(), l->height()); break;
    case TLabelPosition::Left: l->setBounds(left() - l->width() - s, middle, l->width(), l->height()); break;
    case TLabelPosition::Right: l->setBounds(left() + width() + s, middle, l->width(), l->height()); break;
    }
}

void TKwEdit::placeAttached()
{
    placeLabel();
}

void TKwEdit::setBounds(int left, int top, int width, int height)
{
    // The edit moves first, because placeLabel reads its new bounds.
    Edit::setBounds(left, top, width, height);
    placeAttached();
}

void TKwEdit::setParent(Control* parent)
{
    Edit::setParent(parent);
    if (m_label)
        m_label->setParent(parent);
    // The label is placed only after it has the new parent, so both are positioned in that
    // parent's coordinates.
    placeAttached();
}

void TKwEdit::setVisible(bool visible)
{
    Edit::setVisible(visible);
    if (m_label)
        m_label->setVisible(visible);
}

void TKwEdit::enabledChanged()
{
    Edit::enabledChanged();
    if (m_label)
        m_label->setEnabled(enabled());
}

} // namespace corvane::module
