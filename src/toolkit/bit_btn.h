#pragma once

#include "toolkit/bitmap.h"
#include "toolkit/button.h"

namespace corvane::toolkit {

enum class BitBtnKind { Custom, OK, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All }; // bkCustom ...
enum class ButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };                   // blGlyphLeft ...

/// A push button with a glyph strip (NumGlyphs images: normal, disabled, ...). Kind gives
/// the standard caption, modal result and Default/Cancel of OK, Cancel, Yes, No, ...;
/// bkClose closes the form.
class CORVANE_TOOLKIT_API BitBtn : public Button {
public:
    explicit BitBtn(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    Bitmap& glyph() { return m_glyph; }
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count);
    BitBtnKind kind() const { return m_kind; }
    void setKind(BitBtnKind kind);
    ButtonLayout layout() const { return m_layout; }
    void setLayout(ButtonLayout layout);
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing) { m_spacing = spacing; }
    int margin() const { return m_margin; }
    void setMargin(int margin) { m_margin = margin; }

    void click() override;

private:
    void updateIcon();
    Bitmap m_glyph;
    int m_numGlyphs = 1;
    BitBtnKind m_kind = BitBtnKind::Custom;
    ButtonLayout m_layout = ButtonLayout::GlyphLeft;
    int m_spacing = 4;
    int m_margin = -1;
};

} // namespace corvane::toolkit
