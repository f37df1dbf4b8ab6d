/*
 * Declares Memo, a multi-line edit control whose lines, text and options map onto a Qt plain text
 * widget.
 */
#pragma once

#include "toolkit/control.h"
#include "toolkit/strings.h"

#include <memory>

class QPlainTextEdit;

namespace corvane::toolkit {

// Sets which scroll bars a memo always shows; the property table names them with the old ss
// values.
enum class ScrollStyle { None, Horizontal, Vertical, Both }; // ssNone ...

/// A multi-line edit whose Lines are the document's lines.
class CORVANE_TOOLKIT_API Memo : public Control {
public:
    explicit Memo(Component* owner = nullptr);
    ~Memo() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    // Lines reads and edits the widget's document directly.
    Strings& lines() { return *m_lines; }
    std::string text() const;
    void setText(const std::string& text);
    bool readOnly() const;
    void setReadOnly(bool readOnly);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    bool wantReturns() const { return m_wantReturns; }
    void setWantReturns(bool want) { m_wantReturns = want; }
    bool wantTabs() const { return m_wantTabs; }
    void setWantTabs(bool want) { m_wantTabs = want; }
    ScrollStyle scrollBars() const { return m_scrollBars; }
    void setScrollBars(ScrollStyle style);
    const std::string& imeName() const { return m_imeName; }
    void setImeName(const std::string& name) { m_imeName = name; }
    /// The caret's line (0 = first) and column.
    int caretLine() const;
    int caretColumn() const;

    Event<void(Component& sender)> onChange;
    // Called on each text change, and raises onChange; an override can run code before the event
    // or replace it.
    virtual void change();
    bool wantsKey(int key, ShiftState shift) const override;
    QPlainTextEdit* plainTextEdit() const;

protected:
    void applyColor() override;

private:
    // Owned here, and holds a reference to the widget.
    std::unique_ptr<Strings> m_lines;
    int m_maxLength = 0;
    // Word wrap and Return are on by default, and Tab is off.
    bool m_wordWrap = true, m_wantReturns = true, m_wantTabs = false;
    ScrollStyle m_scrollBars = ScrollStyle::None;
    std::string m_imeName;
};

} // namespace corvane::toolkit
