#pragma once

#include "toolkit/control.h"

class QLineEdit;
class QToolButton;

namespace corvane::toolkit {

/// An edit for whole numbers with up and down buttons. Typing accepts digits and signs
/// anywhere (the text is read when Value is asked for); Up and Down keys step by
/// Increment. MinValue = MaxValue means no limits.
class CORVANE_TOOLKIT_API SpinEdit : public Control {
public:
    explicit SpinEdit(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int value() const;
    void setValue(int value);
    int minValue() const { return m_minValue; }
    void setMinValue(int value);
    int maxValue() const { return m_maxValue; }
    void setMaxValue(int value);
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }
    bool editorEnabled() const { return m_editorEnabled; }
    void setEditorEnabled(bool enabled);
    std::string text() const;
    void setText(const std::string& text);
    int maxLength() const;
    void setMaxLength(int length);

    void upClick();
    void downClick();

    Event<void(Component& sender)> onChange;
    virtual void change();
    void keyDown(int& key, ShiftState shift) override;
    void keyPress(char16_t& key) override;
    QLineEdit* lineEdit() const { return m_edit; }

protected:
    void applyColor() override;
    void resized() override;

private:
    int checkValue(int value) const;
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minValue = 0, m_maxValue = 0, m_increment = 1;
    bool m_editorEnabled = true;
};

} // namespace corvane::toolkit
