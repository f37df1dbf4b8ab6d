/*
 * Declares a container control with a caption, a caption alignment, inner and outer bevel cuts
 * sharing one bevel width, and a border width and border style. Its getters return the stored
 * fields directly, while each setter is defined out of line. It publishes these values through its
 * own property table, reports that it accepts child controls, and overrides clientRect and
 * paintOver to shape and draw its own area.
 */
#pragma once

#include "toolkit/control.h"

namespace corvane::toolkit {

enum class BevelCut { None, Lowered, Raised, Space }; // bvNone ...
enum class PanelBorderStyle { None, Single };          // bsNone, bsSingle

/// A container with bevels and a centred caption. Aligned children share the area inside
/// BorderWidth and the bevels.
class CORVANE_TOOLKIT_API Panel : public Control {
public:
    explicit Panel(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    bool acceptsControls() const override { return true; }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    BevelCut bevelInner() const { return m_bevelInner; }
    void setBevelInner(BevelCut cut);
    BevelCut bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(BevelCut cut);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    PanelBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(PanelBorderStyle style);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    QRect clientRect() const override;
    void paintOver(QPainter& painter) override;

private:
    void changed();
    std::string m_caption;
    // Defaults: a raised outer bevel, no inner bevel, bevel width 1, border width 0, no border
    // line and a centred caption.
    BevelCut m_bevelInner = BevelCut::None, m_bevelOuter = BevelCut::Raised;
    int m_bevelWidth = 1, m_borderWidth = 0;
    PanelBorderStyle m_borderStyle = PanelBorderStyle::None;
    Alignment m_alignment = Alignment::Center;
};

} // namespace corvane::toolkit
