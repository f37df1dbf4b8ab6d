#pragma once

#include "module/framework/kw_form.h"

namespace corvane::toolkit {
class Animate;
class Label;
} // namespace corvane::toolkit

namespace corvane::module {

/// The small borderless window shown, without blocking, while a report opens: centred
/// on its owner form, a busy animation and the text "报表开启中，请稍候...". Created for
/// one use and freed afterwards.
class TfrmRunningWinC : public TKWForm {
public:
    explicit TfrmRunningWinC(toolkit::Component* owner = nullptr);

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// Switches the animation on or off.
    void RunningWindow(bool active);
    bool running() const;

    toolkit::Animate* Animate1 = nullptr;
    toolkit::Label* Label1 = nullptr;
};

} // namespace corvane::module
