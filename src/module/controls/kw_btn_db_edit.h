#pragma once

#include "module/controls/gspeed_button.h"
#include "module/controls/kw_db_edit.h"

namespace corvane::module {

/// A TKwDBEdit with a lookup button ("F2Button", owned by the edit) just right of it:
/// a click calls OnDialog, or without it focuses the edit and asks the form that owns
/// the edit to open its lookup window (OpenWindowRequest).
class TKwBtnDBEdit : public TKwDBEdit {
public:
    explicit TKwBtnDBEdit(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    int buttonSpacing() const { return m_buttonSpacing; }
    void setButtonSpacing(int spacing);
    int glyphIndex() const;
    void setGlyphIndex(int index);
    std::string buttonHint() const;
    void setButtonHint(const std::string& hint);
    TGSpeedButton* f2Button() const { return m_button.get(); }

    void setParent(toolkit::Control* parent) override;
    void setVisible(bool visible) override;

    /// Replaces the lookup request (Sender = the edit).
    toolkit::Event<void(toolkit::Component& sender)> onDialog;

protected:
    void enabledChanged() override;
    void placeAttached() override;

private:
    void buttonClick();

    toolkit::ComponentRef<TGSpeedButton> m_button;
    int m_buttonSpacing = 2;
};

} // namespace corvane::module
