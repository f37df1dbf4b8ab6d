/*
 * Keeps a label beside one control and can take its caption from that control's data field. Every
 * setter that changes the attachment or a setting calls refresh, which first sets the caption and
 * then moves the label. Both steps read the control only through its published properties and its
 * bounds.
 */
#include "module/controls/db_label.h"

#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <algorithm>

namespace corvane::module {

using namespace toolkit;

TDBLabel::TDBLabel(Component* owner)
    : Label(owner)
{
    setCaption("挂靠标签");
    // No control is attached yet, so this changes nothing until FocusControl is set.
    refresh();
}

const PropertyTable& TDBLabel::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TDBLabel", Label::properties())
            .addReference("FocusControl", &TDBLabel::focusControl, &TDBLabel::setFocusControl)
            .addEnum("Pos", &TDBLabel::pos, &TDBLabel::setPos, {"psTop", "psLeft", "psRight", "psBottom"})
            .add("Gap", &TDBLabel::gap, &TDBLabel::setGap)
            .add("AutoAlign", &TDBLabel::autoAlign, &TDBLabel::setAutoAlign)
            .add("AutoCaption", &TDBLabel::autoCaption, &TDBLabel::setAutoCaption);
    return table;
}

void TDBLabel::setFocusControl(Control* control)
{
    // Attaching the same control again is ignored; nullptr detaches without any search.
    if (control && control == focusControl())
        return;
    if (control && parent()) {
        // The first label on the parent already attached to the control ends the search: if it is
        // another label, the error box shows, and either way the change is refused.
        for (Component* c : parent()->components()) {
            auto* other = dynamic_cast<TDBLabel*>(c);
            if (!other || other->focusControl() != control)
                continue;
            if (other != this) {
                MessageBoxRequest box;
                box.text = "不能同时有两个 DBLabel 指到同一个 Control.";
                box.kind = MsgDlgType::Error;
                box.buttons = {MsgDlgBtn::OK};
                box.owner = ownerForm(*this);
                DialogService::current().messageBox(box);
            }
            return;
        }
    }
    Label::setFocusControl(control);
    refresh();
}

void TDBLabel::setPos(TPos pos)
{
    if (pos == m_pos)
        return;
    m_pos = pos;
    refresh();
}

void TDBLabel::setGap(std::uint8_t gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    refresh();
}

void TDBLabel::setAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    refresh();
}

void TDBLabel::setAutoCaption(bool autoCaption)
{
    m_autoCaption = autoCaption;
    refresh();
}

void TDBLabel::refresh()
{
    takeFieldCaption();
    alignToControl();
}

void TDBLabel::takeFieldCaption()
{
    Control* c = focusControl();
    if (!m_autoCaption || !c)
        return;
    try {
        // Works for any control that publishes a DataSource object offering DataFieldLabels and a
        // DataField text naming the field; anything else keeps the caption.
        const PropertyInfo* source = findProperty(*c, "DataSource");
        if (!source || source->kind() != PropertyKind::Class)
            return;
        const auto* labels = dynamic_cast<const DataFieldLabels*>(source->object(*c));
        const PropertyInfo* field = findProperty(*c, "DataField");
        if (!labels || !field)
            return;
        if (auto caption = labels->fieldDisplayLabel(field->text(*c)))
            setCaption(*caption);
    } catch (const std::exception&) {
        // No data set or no such field: the designed caption stays.
    }
}

void TDBLabel::alignToControl()
{
    Control* c = focusControl();
    if (!m_autoAlign || !c)
        return;
    const int gap = m_gap;
    auto centredTop = [&] {
        // Equal heights keep the tops equal rather than risk a one-pixel shift from the halving.
        if (height() == c->height())
            return c->top();
        return std::max(0, c->top() + c->height() / 2 - height() / 2);
    };
    // Example for Left: control at 100,50 with height 21, label 60 by 13, gap 4 gives x = 100 - 60
    // - 4 = 36 and top = 50 + 10 - 6 = 54; any result below 0 becomes 0.
    switch (m_pos) {
    case TPos::Top: setBounds(c->left(), std::max(0, c->top() - height() - gap), width(), height()); break;
    case TPos::Bottom: setBounds(c->left(), std::max(0, c->top() + c->height() + gap), width(), height()); break;
    case TPos::Left: setBounds(std::max(0, c->left() - width() - gap), centredTop(), width(), height()); break;
    case TPos::Right: setBounds(std::max(0, c->left() + c->width() + gap), centredTop(), width(), height()); break;
    }
}

} // namespace corvane::module
