#pragma once

#include "toolkit/bitmap.h"
#include "toolkit/check_box.h"
#include "toolkit/custom_control.h"

namespace corvane::module {

/// A check box painted entirely from three pictures (checked, unchecked, greyed) and its
/// caption. A click (mouse or space) moves the state on (unchecked, greyed when
/// AllowGrayed, checked), raises OnClick and takes the focus; the caption's accelerator
/// takes the focus and moves the state on without OnClick. Setting State or Checked
/// raises nothing. A picture may hold two images side by side, the second drawn while
/// the box is disabled.
class TBitCheckBox : public toolkit::CustomControl {
public:
    explicit TBitCheckBox(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    toolkit::CheckBoxState state() const { return m_state; }
    void setState(toolkit::CheckBoxState state);
    bool checked() const { return m_state == toolkit::CheckBoxState::Checked; }
    void setChecked(bool checked);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool allow) { m_allowGrayed = allow; }
    /// RightJustify: picture at the left edge, caption right of it; LeftJustify: caption
    /// at the left, picture at the right edge.
    toolkit::Alignment alignment() const { return m_alignment; }
    void setAlignment(toolkit::Alignment alignment);

    toolkit::Bitmap& checkedGlyph() { return m_glyphs[1]; }
    toolkit::Bitmap& uncheckedGlyph() { return m_glyphs[0]; }
    toolkit::Bitmap& grayedGlyph() { return m_glyphs[2]; }
    /// Copies the picture, or with nullptr puts back the module's own picture of that state.
    void setCheckedGlyph(const toolkit::Bitmap* glyph) { setGlyph(1, glyph); }
    void setUncheckedGlyph(const toolkit::Bitmap* glyph) { setGlyph(0, glyph); }
    void setGrayedGlyph(const toolkit::Bitmap* glyph) { setGlyph(2, glyph); }
    /// Images side by side in each picture, 1 or 2 (clamped).
    int checkedNumGlyphs() const { return m_numGlyphs[1]; }
    void setCheckedNumGlyphs(int count) { setNumGlyphs(1, count); }
    int uncheckedNumGlyphs() const { return m_numGlyphs[0]; }
    void setUncheckedNumGlyphs(int count) { setNumGlyphs(0, count); }
    int grayedNumGlyphs() const { return m_numGlyphs[2]; }
    void setGrayedNumGlyphs(int count) { setNumGlyphs(2, count); }

    /// Moves the state on: unchecked -> greyed (AllowGrayed) or checked, checked ->
    /// unchecked, greyed -> checked.
    void toggle();
    void click() override;
    void keyPress(char16_t& key) override;
    void paint(QPainter& painter) override;

protected:
    void accelerated() override;
    bool widgetEvent(QWidget* watched, QEvent* event) override;

private:
    void setGlyph(int state, const toolkit::Bitmap* glyph);
    void setNumGlyphs(int state, int count);
    void loadDefaultGlyph(int state);

    toolkit::CheckBoxState m_state = toolkit::CheckBoxState::Unchecked;
    bool m_allowGrayed = false;
    toolkit::Alignment m_alignment = toolkit::Alignment::RightJustify;
    toolkit::Bitmap m_glyphs[3]; // by state: unchecked, checked, grayed
    int m_numGlyphs[3] = {1, 1, 1};
};

/// The selection panel's type switch: a TBitCheckBox under its own class name.
class TZuvCheckBox : public TBitCheckBox {
public:
    using TBitCheckBox::TBitCheckBox;
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }
};

} // namespace corvane::module
