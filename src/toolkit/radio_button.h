#pragma once

#include "toolkit/control.h"

class QRadioButton;

namespace corvane::toolkit {

/// A radio button; checking it unchecks the radio buttons with the same parent and raises
/// OnClick (the program's checking too).
class CORVANE_TOOLKIT_API RadioButton : public Control {
public:
    explicit RadioButton(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool checked() const;
    virtual void setChecked(bool checked);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    QRadioButton* radioButton() const;

protected:
    /// For subclasses with a radio button widget of their own kind (custom painting).
    RadioButton(Component* owner, QRadioButton* widget);

private:
    void init();
    std::string m_caption;
    Alignment m_alignment = Alignment::RightJustify;
};

} // namespace corvane::toolkit
