#pragma once

#include "toolkit/bitmap.h"
#include "toolkit/bit_btn.h"
#include "toolkit/control.h"

class QToolButton;

namespace corvane::toolkit {

/// A flat-able button that takes no focus (a graphic control). With a GroupIndex it stays
/// down when clicked and releases the other buttons of its group under the same parent;
/// AllowAllUp lets a click release it again.
class CORVANE_TOOLKIT_API SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    Bitmap& glyph() { return m_glyph; }
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count);
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    bool down() const { return m_down; }
    void setDown(bool down);
    bool allowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool allow) { m_allowAllUp = allow; }
    bool flat() const { return m_flat; }
    void setFlat(bool flat);
    ButtonLayout layout() const { return m_layout; }
    void setLayout(ButtonLayout layout) { m_layout = layout; }
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing) { m_spacing = spacing; }
    int margin() const { return m_margin; }
    void setMargin(int margin) { m_margin = margin; }

    void click() override;
    QToolButton* toolButton() const;

protected:
    /// For subclasses with a tool button of their own kind.
    SpeedButton(Component* owner, QToolButton* widget);
    /// Called after the glyph or its image count changed.
    virtual void glyphChanged();

private:
    void init();
    void updateIcon();
    std::string m_caption;
    Bitmap m_glyph;
    int m_numGlyphs = 1;
    int m_groupIndex = 0;
    bool m_down = false, m_allowAllUp = false, m_flat = false;
    ButtonLayout m_layout = ButtonLayout::GlyphLeft;
    int m_spacing = 4, m_margin = -1;
};

} // namespace corvane::toolkit
