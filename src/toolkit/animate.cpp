/*
 * Implements the animation control as a non-windowed QProgressBar whose range switches between a
 * busy indicator and an idle bar; the other properties are only stored and published through the
 * property table.
 */
#include "toolkit/animate.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QProgressBar>

namespace corvane::toolkit {

Animate::Animate(Component* owner)
    : Control(owner, new detail::Bridged<QProgressBar>)
{
    setWindowed(false);
    progressBar()->setTextVisible(false);
    // Range 0..1 at value 0 shows an empty, idle bar until setActive(true).
    progressBar()->setRange(0, 1);
    progressBar()->setValue(0);
    setBounds(0, 0, 100, 20);
}

const PropertyTable& Animate::properties()
{
    // The CommonAVI names are listed in the same order as the CommonAvi enumerators.
    static const PropertyTable table =
        PropertyTable::derive("TAnimate", Control::properties())
            .add("Active", &Animate::active, &Animate::setActive)
            .addEnum("CommonAVI", &Animate::commonAvi, &Animate::setCommonAvi,
                     {"aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles", "aviCopyFile",
                      "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile"})
            .add("Center", &Animate::center, &Animate::setCenter)
            .add("Transparent", &Animate::transparent, &Animate::setTransparent)
            .addEvent("OnStart", &Animate::onStart)
            .addEvent("OnStop", &Animate::onStop);
    return table;
}

QProgressBar* Animate::progressBar() const
{
    return static_cast<QProgressBar*>(widget());
}

void Animate::setActive(bool active)
{
    // A repeated call with the same value returns early, so OnStart and OnStop fire only on an
    // actual change.
    if (active == m_active)
        return;
    m_active = active;
    // A range of 0..0 is Qt's busy indicator.
    progressBar()->setRange(0, active ? 0 : 1);
    progressBar()->setValue(0);
    if (active)
        onStart(*this);
    else
        onStop(*this);
}

} // namespace corvane::toolkit
