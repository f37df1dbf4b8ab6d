/*
 * Declares CheckBox and its three-valued state; Checked is a view of State, so setChecked(false)
 * also clears a Grayed state.
 */
#pragma once

#include "toolkit/control.h"

class QCheckBox;

namespace corvane::toolkit {

enum class CheckBoxState { Unchecked, Checked, Grayed }; // cbUnchecked ...

/// A check box. A click cycles unchecked, (grayed when AllowGrayed,) checked; every
/// change of State, the program's included, raises OnClick.
class CORVANE_TOOLKIT_API CheckBox : public Control {
public:
    explicit CheckBox(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool checked() const { return m_state == CheckBoxState::Checked; }
    void setChecked(bool checked) { setState(checked ? CheckBoxState::Checked : CheckBoxState::Unchecked); }
    CheckBoxState state() const { return m_state; }
    void setState(CheckBoxState state);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool allow);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    QCheckBox* checkBox() const;

private:
    std::string m_caption;
    CheckBoxState m_state = CheckBoxState::Unchecked;
    bool m_allowGrayed = false;
    // Text to the right of the box by default.
    Alignment m_alignment = Alignment::RightJustify;
    // Guard for the widget's stateChanged handler while the program itself changes the widget.
    bool m_updating = false;
};

} // namespace corvane::toolkit
