#pragma once

#include "toolkit/page_control.h"

namespace corvane::module {

/// The condition forms' page control: it draws its own tabs, like window captions (the
/// active tab in the active-caption colours and bold, the others in the inactive ones),
/// unless OnDrawTab draws them.
class TExtPageControl : public toolkit::PageControl {
public:
    explicit TExtPageControl(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active) override;
};

} // namespace corvane::module
