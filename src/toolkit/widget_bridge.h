#pragma once

#include "toolkit/control.h"
#include "toolkit/export.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QPainter>
#include <QPaintEvent>

#include <type_traits>

namespace corvane::toolkit::detail {

/// Routes a widget's events to its Control (an event filter; one per control).
class CORVANE_TOOLKIT_API ControlBridge : public QObject {
public:
    explicit ControlBridge(Control& control)
        : m_control(&control)
    {
    }
    void detach() { m_control = nullptr; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Control* m_control;
};

/// Lets a widget class paint over its own drawing through Control::paintOver.
class PaintOverTarget {
public:
    virtual ~PaintOverTarget() = default;
    Control* paintControl = nullptr;
};

/// A Qt widget class whose control may draw over it (Control::paintOver). Controls make
/// their widgets of this kind; a subclass control in another library may too.
template <class Q>
class Bridged : public Q, public PaintOverTarget {
public:
    using Q::Q;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Q::paintEvent(event);
        if (!paintControl)
            return;
        // A scroll area's paint events are its viewport's, and only the viewport may be
        // painted on then.
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Q>) {
            QPainter painter(this->viewport());
            paintControl->paintOver(painter);
        } else {
            QPainter painter(this);
            paintControl->paintOver(painter);
        }
    }
};

} // namespace corvane::toolkit::detail
