#pragma once

#include "toolkit/control.h"

class QShortcut;

namespace corvane::toolkit {

/// A control that paints itself: override paint() (the whole drawing; OnPaint follows).
/// It takes the focus (a windowed control) unless made a graphic control. An "&" in the
/// Caption makes Alt+letter call accelerated().
class CORVANE_TOOLKIT_API CustomControl : public Control {
public:
    explicit CustomControl(Component* owner = nullptr, bool windowed = true);
    ~CustomControl() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);

    Event<void(Component& sender)> onPaint;

    /// Draws the control; the base fills it with Color.
    virtual void paint(QPainter& painter);
    void paintOver(QPainter& painter) override;

protected:
    /// The caption's accelerator was pressed.
    virtual void accelerated() { }
    virtual void captionChanged() { invalidate(); }

private:
    std::string m_caption;
    QShortcut* m_shortcut = nullptr;
};

/// A painted control that takes no focus (the old graphic control).
class CORVANE_TOOLKIT_API GraphicControl : public CustomControl {
public:
    explicit GraphicControl(Component* owner = nullptr)
        : CustomControl(owner, false)
    {
    }
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
};

} // namespace corvane::toolkit
