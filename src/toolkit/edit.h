#pragma once

#include "toolkit/control.h"

class QLineEdit;

namespace corvane::toolkit {

enum class EditCharCase { Normal, UpperCase, LowerCase }; // ecNormal ...

/// A one-line edit. OnChange follows every change of the text, the program's included.
class CORVANE_TOOLKIT_API Edit : public Control {
public:
    explicit Edit(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    virtual std::string text() const;
    virtual void setText(const std::string& text);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    bool readOnly() const;
    void setReadOnly(bool readOnly);
    EditCharCase charCase() const { return m_charCase; }
    void setCharCase(EditCharCase charCase);
    char16_t passwordChar() const { return m_passwordChar; }
    void setPasswordChar(char16_t c);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    const std::string& imeName() const { return m_imeName; }
    void setImeName(const std::string& name) { m_imeName = name; }
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    std::string selText() const;
    void selectAll();
    void clear() { setText({}); }
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    Event<void(Component& sender)> onChange;
    /// Raises OnChange; override to hold it back or to react first.
    virtual void change();

    void keyPress(char16_t& key) override;
    QLineEdit* lineEdit() const;

protected:
    /// For subclasses with a line edit of their own kind.
    Edit(Component* owner, QLineEdit* widget);
    void applyColor() override;
    void doEnter() override;
    /// Sets the widget's text without marking the edit modified.
    void setWidgetText(const QString& text);

private:
    void init();
    int m_maxLength = 0;
    EditCharCase m_charCase = EditCharCase::Normal;
    char16_t m_passwordChar = 0;
    bool m_autoSelect = true;
    std::string m_imeName;
    bool m_modified = false;
    bool m_settingText = false;
};

} // namespace corvane::toolkit
