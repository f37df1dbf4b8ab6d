#pragma once

#include "toolkit/control.h"

namespace corvane::toolkit {

/// A bar between aligned controls: dragging it resizes the control aligned just before
/// it (to its left for alLeft, above it for alTop, and so on), keeping MinSize.
class CORVANE_TOOLKIT_API Splitter : public Control {
public:
    explicit Splitter(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int minSize() const { return m_minSize; }
    void setMinSize(int size) { m_minSize = std::max(1, size); }
    bool beveled() const { return m_beveled; }
    void setBeveled(bool beveled) { m_beveled = beveled; invalidate(); }
    /// The control the splitter resizes, or nullptr.
    Control* resizedControl() const;
    /// Moves the splitter by delta pixels (what a drag does).
    void moveBy(int delta);

    Event<void(Component& sender)> onMoved;

    void mouseDown(MouseButton button, ShiftState shift, int x, int y) override;
    void mouseMove(ShiftState shift, int x, int y) override;
    void mouseUp(MouseButton button, ShiftState shift, int x, int y) override;

private:
    bool horizontal() const;
    int m_minSize = 30;
    bool m_beveled = false;
    bool m_dragging = false;
    int m_dragStart = 0;
};

} // namespace corvane::toolkit
