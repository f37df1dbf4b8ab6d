/*
 * Adds a lookup button to the labelled data edit. The edit owns the button and keeps it square,
 * just right of itself, through placeAttached. It passes its parent, visibility and enabled state
 * on to the button, and buttonClick sends a click either to OnDialog or to the owning form's
 * lookup request.
 */
#include "module/controls/kw_btn_db_edit.h"

#include "toolkit/form.h"
#include "toolkit/property_table.h"

namespace corvane::module {

using namespace toolkit;

TKwBtnDBEdit::TKwBtnDBEdit(Component* owner)
    : TKwDBEdit(owner)
{
    // The edit owns the button, so freeing the edit frees it too. If the button is freed first,
    // m_button goes empty, which every accessor checks.
    auto* button = new TGSpeedButton(this);
    button->setName("F2Button");
    button->setFlat(true);
    button->setGlyphIndex(8);
    button->onClick = [this](Component&) { buttonClick(); };
    m_button = ComponentRef<TGSpeedButton>(button);
    placeAttached();
}

const PropertyTable& TKwBtnDBEdit::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TKwBtnDBEdit", TKwDBEdit::properties())
            .add("ButtonSpacing", &TKwBtnDBEdit::buttonSpacing, &TKwBtnDBEdit::setButtonSpacing)
            .add("GlyphIndex", &TKwBtnDBEdit::glyphIndex, &TKwBtnDBEdit::setGlyphIndex)
            .add("ButtonHint", &TKwBtnDBEdit::buttonHint, &TKwBtnDBEdit::setButtonHint)
            .addEvent("OnDialog", &TKwBtnDBEdit::onDialog);
    return table;
}

void TKwBtnDBEdit::setButtonSpacing(int spacing)
{
    m_buttonSpacing = spacing;
    placeAttached();
}

int TKwBtnDBEdit::glyphIndex() const
{
    return m_button ? m_button->glyphIndex() : 0;
}

void TKwBtnDBEdit::setGlyphIndex(int index)
{
    if (m_button)
        m_button->setGlyphIndex(index);
}

std::string TKwBtnDBEdit::buttonHint() const
{
    return m_button ? m_button->hint() : std::string();
}

void TKwBtnDBEdit::setButtonHint(const std::string& hint)
{
    if (m_button)
        m_button->setHint(hint);
}

void TKwBtnDBEdit::placeAttached()
{
    TKwDBEdit::placeAttached();
    if (m_button)
        m_button->setBounds(left() + width() + m_buttonSpacing, top(), height(), height());
}

void TKwBtnDBEdit::setParent(Control* parent)
{
    // The base call already places the label and, through the virtual placeAttached, the button,
    // before the button joins the new parent.
    TKwDBEdit::setParent(parent);
    if (m_button)
        m_button->setParent(parent);
}

void TKwBtnDBEdit::setVisible(bool visible)
{
    TKwDBEdit::setVisible(visible);
    if (m_button)
        m_button->setVisible(visible);
}

void TKwBtnDBEdit::enabledChanged()
{
    TKwDBEdit::enabledChanged();
    if (m_button)
        m_button->setEnabled(enabled());
}

void TKwBtnDBEdit::buttonClick()
{
    if (onDialog) {
        onDialog(*this);
        return;
    }
    // Focus handlers may free the edit, which empties self. The request is sent only while the
    // edit lives and actually holds the focus.
    ComponentRef<TKwBtnDBEdit> self(this);
    if (canFocus())
        setFocus();
    if (!self || !focused())
        return;
    if (Form* form = ownerForm(*this))
        sendOpenWindowRequest(*form, *this);
}

} // namespace corvane::module
