#pragma once

#include "toolkit/control.h"

class QPushButton;

namespace corvane::toolkit {

/// A push button. A click first sets the form's ModalResult to the button's (which ends
/// a modal showing), then raises OnClick. Enter clicks the focused button, or else the
/// Default button; Esc clicks the Cancel button.
class CORVANE_TOOLKIT_API Button : public Control {
public:
    explicit Button(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault);
    bool cancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }

    void click() override;
    QPushButton* pushButton() const;

protected:
    /// For subclasses with a widget of their own kind.
    Button(Component* owner, QPushButton* widget);
    virtual void captionChanged();

private:
    void init();
    std::string m_caption;
    int m_modalResult = 0;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace corvane::toolkit
