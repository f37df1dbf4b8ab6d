#pragma once

#include "toolkit/edit.h"
#include "toolkit/edit_mask.h"

namespace corvane::toolkit {

/// An edit with an edit mask in the old syntax (see EditMask): typing fills the input
/// positions and skips the literals; Text and EditText read as the old toolkit's do. An
/// edit the user changed that leaves a required position blank is refused on exit with
/// an error box, and keeps the focus.
class CORVANE_TOOLKIT_API MaskEdit : public Edit {
public:
    explicit MaskEdit(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    std::string editMask() const;
    /// Keeps the input characters of the current text, laid into the new mask.
    void setEditMask(const std::string& mask);
    const EditMask& mask() const { return m_mask; }
    bool isMasked() const { return m_mask.isMasked(); }
    std::string editText() const;
    void setEditText(const std::string& text);
    std::string text() const override;
    void setText(const std::string& text) override;
    /// True when no required position is blank; otherwise shows the error box, puts the
    /// focus and the cursor there and gives false.
    bool validateEdit();

protected:
    bool widgetEvent(QWidget* watched, QEvent* event) override;
    void doExit() override;

private:
    void typeCharacter(char16_t c);
    void deleteAt(int pos);
    void clearSelection();
    void putEditText(const std::u16string& text, int cursor);
    std::u16string current() const;

    EditMask m_mask;
};

} // namespace corvane::toolkit
