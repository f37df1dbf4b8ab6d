// A form's focus: the active control, the tab order, and the old toolkit's order of exit
// and enter events when the focus moves.
#include "toolkit/form.h"

#include <QWidget>

#include <algorithm>

namespace corvane::toolkit {

// Focus -----------------------------------------------------------------------------------

Control* Form::activeControl() const
{
    return m_activeControl.get();
}

void Form::setActiveControl(Control* control)
{
    // The form is never its own active control; passing the form clears the active control.
    if (control == this)
        control = nullptr;
    // While loading, the reference is only stored and no widget focus is asked for; showing later
    // focuses the active control.
    if (control && isLoading()) {
        m_activeControl = ComponentRef<Control>(control);
        return;
    }
    if (control == m_activeControl.get())
        return;
    // A control goes through focusControl; clearing only drops the reference and moves no widget
    // focus.
    if (control)
        focusControl(control);
    else
        m_activeControl = ComponentRef<Control>();
}

void Form::focusControl(Control* control)
{
    // A control without a widget cannot take Qt focus, so the call does nothing and the active
    // control stays as it was.
    if (!control || control == this || !control->widget())
        return;
    m_activeControl = ComponentRef<Control>(control);
    control->widget()->setFocus(Qt::OtherFocusReason);
}

Control* Form::findNextControl(Control* current, bool forward, bool checkTabStop) const
{
    std::vector<Control*> list;
    collectTabOrder(list);
    const int count = int(list.size());
    if (count == 0)
        return nullptr;
    auto it = std::find(list.begin(), list.end(), current);
    // An absent or null current gives start -1, so a forward search begins at index 0 and a
    // backward one at the last index; e.g. with 3 controls, forward tries 0, 1, 2.
    int start = it == list.end() ? -1 : int(it - list.begin());
    int i = start;
    for (int step = 0; step < count; ++step) {
        if (forward)
            i = (i + 1) % count;
        else
            i = i <= 0 ? count - 1 : i - 1;
        // Reaching current again means a full lap without a candidate, so current itself is never
        // returned; with start -1 the loop tries each control once instead.
        if (i == start)
            break;
        Control* c = list[std::size_t(i)];
        // canFocus is always required; TabStop only when checkTabStop is set.
        if (c->canFocus() && (!checkTabStop || c->tabStop()))
            return c;
    }
    return nullptr;
}

bool Form::selectNext(Control* current, bool forward, bool checkTabStop)
{
    Control* next = findNextControl(current, forward, checkTabStop);
    if (!next)
        return false;
    next->setFocus();
    return true;
}

void Form::selectFirst()
{
    // A null current starts the forward search at the first control in tab order.
    if (Control* first = findNextControl(nullptr, true, true))
        first->setFocus();
}

void Form::focusChanged(Control* control)
{
    // Ignored while the form is being destroyed and for a null control.
    if (isDestroying() || !control)
        return;
    // The active control follows Qt's focus; focus on the form itself clears it.
    m_activeControl = ComponentRef<Control>(control == this ? nullptr : control);
    // Counts every focus change, nested ones included; each exit or enter call below compares it
    // to see whether its handler moved the focus on.
    ++m_focusCount;
    // A control whose event chain is already running is not entered twice; the raised count still
    // makes that running chain stop.
    if (std::find(m_focusing.begin(), m_focusing.end(), control) != m_focusing.end())
        return;
    m_focusing.push_back(control);
    // Weak references show whether a handler freed the form or the new control, after which no
    // member may be touched.
    ComponentRef<Form> self(this);
    ComponentRef<Control> target(control);
    // Removes control from m_focusing only while the form still exists.
    auto done = [&] {
        if (self)
            m_focusing.erase(std::remove(m_focusing.begin(), m_focusing.end(), control), m_focusing.end());
    };
    // The walk starts at the control that last got its events, or at the form when there is none.
    Control* chain = m_focusedControl.get();
    if (!chain)
        chain = this;
    // Exit events from the old control up to (not including) the common ancestor; an
    // exit handler that moves the focus elsewhere ends this chain (its own change runs).
    while (chain && !chain->containsControl(control)) {
        Control* leaving = chain;
        chain = chain->parent();
        // m_focusedControl moves up before doExit, so a focus change started by the handler walks
        // from the right place.
        m_focusedControl = ComponentRef<Control>(chain);
        const int count = m_focusCount;
        leaving->doExit();
        // Stops when the form or target was freed or the handler moved the focus (the count
        // differs); the nested change runs its own events.
        if (!self || !target || count != m_focusCount) {
            done();
            return;
        }
    }
    // Having walked past the root, the enter walk starts from the form.
    if (!chain)
        chain = this;
    // Enter events from below the common ancestor down to the new control.
    while (chain != control) {
        Control* entering = control;
        // Finds chain's child on the path to control, e.g. for form > panel > edit with chain at
        // the form: panel first, then edit on the next pass.
        while (entering->parent() && entering->parent() != chain)
            entering = entering->parent();
        chain = entering;
        m_focusedControl = ComponentRef<Control>(chain);
        const int count = m_focusCount;
        entering->doEnter();
        if (!self || !target || count != m_focusCount) {
            done();
            return;
        }
    }
    done();
    // Runs only after all enter events ran with no further focus move, and never for the form
    // itself.
    if (control != this)
        controlFocused(*control);
}

void Form::defocusControl(Control* removed)
{
    if (!removed)
        return;
    // The active control is dropped when it lies in the removed subtree.
    if (removed->containsControl(m_activeControl.get()))
        m_activeControl = ComponentRef<Control>();
    // The focused position moves to the removed control's parent, so the next change's exit walk
    // starts outside the removed subtree.
    if (removed->containsControl(m_focusedControl.get()))
        m_focusedControl = ComponentRef<Control>(removed->parent());
}

} // namespace corvane::toolkit
