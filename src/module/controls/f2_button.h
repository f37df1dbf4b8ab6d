#pragma once

#include "module/controls/gspeed_button.h"

#include <cstdint>

namespace corvane::module {

/// The lookup button of one input control (F2Control): it keeps itself square just
/// right of the control, and a click focuses the control and asks the form that owns it
/// to open its lookup window (OpenWindowRequest), as the F2 key would. New buttons are
/// flat and show picture 8.
class TF2Button : public TGSpeedButton {
public:
    explicit TF2Button(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    toolkit::Control* f2Control() const { return m_f2Control.get(); }
    /// Refused, with the error box "不能同时有两个 F2Button 指到同一个 Edit.", when another
    /// lookup button owned by this button's parent already serves the control (refused
    /// silently when this one already does).
    void setF2Control(toolkit::Control* control);
    bool autoAlign() const { return m_autoAlign; }
    void setAutoAlign(bool autoAlign);
    std::uint8_t gap() const { return m_gap; }
    void setGap(std::uint8_t gap);

    /// Square, as high as F2Control, Gap pixels right of it (with AutoAlign only).
    void alignToControl();
    void click() override;

private:
    toolkit::ComponentRef<toolkit::Control> m_f2Control;
    bool m_autoAlign = true;
    std::uint8_t m_gap = 2;
};

} // namespace corvane::module
