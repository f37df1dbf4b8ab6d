#pragma once

#include "toolkit/radio_button.h"

namespace corvane::module {

/// A radio button whose caption the control paints itself over the system's drawing, at
/// an offset chosen by the font size. Checking it unchecks the other radio buttons of
/// the same parent and raises OnClick (not while the form is being loaded).
class TKwRadioButton : public toolkit::RadioButton {
public:
    explicit TKwRadioButton(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void click() override;
    void paintOver(QPainter& painter) override;

    /// Where the caption starts, from the client's left edge, for a font of that many points.
    static int captionOffset(int points);
};

} // namespace corvane::module
