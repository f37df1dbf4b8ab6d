#pragma once

#include "toolkit/control.h"

class QLabel;

namespace corvane::toolkit {

enum class TextLayout { Top, Center, Bottom }; // tlTop ...

/// A text on the form (a graphic control: no focus, no tab order). AutoSize fits it to
/// its text; an "&" in the caption marks the accelerator of FocusControl.
class CORVANE_TOOLKIT_API Label : public Control {
public:
    explicit Label(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    TextLayout layout() const { return m_layout; }
    void setLayout(TextLayout layout);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    Control* focusControl() const;
    void setFocusControl(Control* control);

    QLabel* label() const;
    /// Sizes the label to its text (AutoSize does this on every change).
    void adjustSize();

protected:
    void fontChanged() override;

private:
    void updateText();
    std::string m_caption;
    bool m_autoSize = true, m_wordWrap = false, m_transparent = false, m_showAccelChar = true;
    Alignment m_alignment = Alignment::LeftJustify;
    TextLayout m_layout = TextLayout::Top;
    ComponentRef<Control> m_focusControl;
};

} // namespace corvane::toolkit
