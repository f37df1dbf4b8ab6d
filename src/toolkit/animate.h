/*
 * Declares the Animate control: CommonAVI, Center and Transparent are plain stored values, while
 * Active drives the progress-bar widget and raises the OnStart and OnStop events declared here.
 */
#pragma once

#include "toolkit/control.h"

class QProgressBar;

namespace corvane::toolkit {

enum class CommonAvi { None, FindFolder, FindFile, FindComputer, CopyFiles, CopyFile, RecycleFile, EmptyRecycle,
                       DeleteFile }; // aviNone ...

/// Stands in for the old animation control: while Active it shows a busy indicator.
class CORVANE_TOOLKIT_API Animate : public Control {
public:
    explicit Animate(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    bool active() const { return m_active; }
    void setActive(bool active);
    CommonAvi commonAvi() const { return m_commonAvi; }
    void setCommonAvi(CommonAvi avi) { m_commonAvi = avi; }
    bool center() const { return m_center; }
    void setCenter(bool center) { m_center = center; }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }

    // Raised by setActive after the widget has switched to busy (onStart) or idle (onStop), with
    // this control as sender.
    Event<void(Component& sender)> onStart;
    Event<void(Component& sender)> onStop;
    QProgressBar* progressBar() const;

private:
    // Defaults: inactive, centred and transparent.
    bool m_active = false, m_center = true, m_transparent = true;
    CommonAvi m_commonAvi = CommonAvi::None;
};

} // namespace corvane::toolkit
