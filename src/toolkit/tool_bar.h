#pragma once

#include "toolkit/control.h"

namespace corvane::toolkit {

/// A bar that lays its tool buttons out left to right in their order, each ButtonWidth
/// by ButtonHeight (separators narrower).
class CORVANE_TOOLKIT_API ToolBar : public Control {
public:
    explicit ToolBar(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    bool acceptsControls() const override { return true; }

    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);
    /// Buttons that do not fit the width go on to further rows (the height stays as set).
    bool wrapable() const { return m_wrapable; }
    void setWrapable(bool wrapable);
    bool showCaptions() const { return m_showCaptions; }
    void setShowCaptions(bool show);
    bool flat() const { return m_flat; }
    void setFlat(bool flat);
    bool list() const { return m_list; }
    void setList(bool list);
    /// Lays the buttons out again.
    void arrange();

protected:
    void alignControls(QRect& rect) override;
    void controlsChanged() override;

private:
    int m_buttonWidth = 23, m_buttonHeight = 22;
    bool m_wrapable = true;
    bool m_showCaptions = false, m_flat = false, m_list = false;
};

} // namespace corvane::toolkit
