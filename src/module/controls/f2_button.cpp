/*
 * Ties a flat speed button showing picture 8 to one control. The button places itself as a square
 * just right of the control, and a click moves the focus to the control and asks its form to open
 * a window for it. The control is held through a ComponentRef, which click checks again after each
 * step that can run other code.
 */
#include "module/controls/f2_button.h"

#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

namespace corvane::module {

using namespace toolkit;

TF2Button::TF2Button(Component* owner)
    : TGSpeedButton(owner)
{
    setFlat(true);
    setGlyphIndex(8);
}

const PropertyTable& TF2Button::properties()
{
    static const PropertyTable table = PropertyTable::derive("TF2Button", TGSpeedButton::properties())
                                           .addReference("F2Control", &TF2Button::f2Control, &TF2Button::setF2Control)
                                           .add("AutoAlign", &TF2Button::autoAlign, &TF2Button::setAutoAlign)
                                           .add("Gap", &TF2Button::gap, &TF2Button::setGap);
    return table;
}

void TF2Button::setF2Control(Control* control)
{
    if (control && control == f2Control())
        return;
    if (control && parent()) {
        bool taken = false;
        // Every component on the parent is checked; if any button already points at the control,
        // the change is refused and each other such button raises the error box.
        for (Component* c : parent()->components()) {
            auto* other = dynamic_cast<TF2Button*>(c);
            if (!other || other->f2Control() != control)
                continue;
            taken = true;
            if (other != this) {
                MessageBoxRequest box;
                box.text = "不能同时有两个 F2Button 指到同一个 Edit.";
                box.kind = MsgDlgType::Error;
                box.buttons = {MsgDlgBtn::OK};
                box.owner = ownerForm(*this);
                DialogService::current().messageBox(box);
            }
        }
        if (taken)
            return;
    }
    // nullptr detaches without moving the button.
    m_f2Control = ComponentRef<Control>(control);
    if (control)
        alignToControl();
}

void TF2Button::setAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    alignToControl();
}

void TF2Button::setGap(std::uint8_t gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    alignToControl();
}

void TF2Button::alignToControl()
{
    Control* c = m_f2Control.get();
    if (!c || !m_autoAlign)
        return;
    // A square as high as the control: an edit at left 100, width 120, top 40, height 21 with gap
    // 4 puts the button at 224,40, 21 by 21.
    setBounds(c->left() + c->width() + m_gap, c->top(), c->height(), c->height());
}

void TF2Button::click()
{
    ComponentRef<TF2Button> self(this);
    // OnClick may destroy the button; once the reference is empty nothing more runs.
    TGSpeedButton::click();
    if (!self)
        return;
    // A separate reference, so the check after setFocus can see whether the control itself still
    // exists.
    ComponentRef<Control> target = m_f2Control;
    if (!target || !target->enabled())
        return;
    if (target->canFocus())
        target->setFocus(); // exit handlers run here and may take the focus back
    if (!target || !target->focused())
        return;
    // Reached only when the control kept the focus; a control without an owner form sends nothing.
    if (Form* form = ownerForm(*target))
        sendOpenWindowRequest(*form, *target);
}

} // namespace corvane::module
