// What a control receives: keys and mouse from its widget, the focus and the tab order,
// and its events.
#include "toolkit/control.h"

#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace corvane::toolkit {

namespace {

// Maps a Qt button to the toolkit's button; any button other than right or middle, extra buttons
// included, counts as Left.
MouseButton mouseButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Left;
    }
}

} // namespace

// Builds one ShiftState from the keyboard modifiers and the mouse buttons still held, so a move
// with the left button down carries Shift::Left.
ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    ShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s += Shift::Shift;
    if (modifiers & Qt::AltModifier)
        s += Shift::Alt;
    if (modifiers & Qt::ControlModifier)
        s += Shift::Ctrl;
    if (buttons & Qt::LeftButton)
        s += Shift::Left;
    if (buttons & Qt::RightButton)
        s += Shift::Right;
    if (buttons & Qt::MiddleButton)
        s += Shift::Middle;
    return s;
}

int virtualKeyOf(int qtKey)
{
    // Letters map to the uppercase ASCII code whatever the Shift state, digits to '0'..'9', and
    // F1..F24 to consecutive codes from Key::F1, e.g. Key_F5 gives Key::F1 + 4.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and is reported as Tab; the Shift shows in the ShiftState
    // instead.
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt: return Key::Menu;
    case Qt::Key_Pause: return Key::Pause;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::Prior;
    case Qt::Key_PageDown: return Key::Next;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    // Punctuation keys map to fixed codes; Plus and Equal share one.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_Semicolon: return 186;
    // Keys without a mapping give 0.
    default: return 0;
    }
}

bool detail::ControlBridge::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets Qt go on delivering the event; it is also what happens once the bridge
    // has no control or the object is not a widget.
    if (!m_control || !watched->isWidgetType())
        return false;
    return m_control->handleWidgetEvent(static_cast<QWidget*>(watched), event);
}

// Focus and tab order ----------------------------------------------------------------------

void Control::setWindowed(bool windowed)
{
    // Clearing the flag drops the widget's focus policy; setting it again does not restore one.
    m_windowed = windowed;
    if (!windowed && m_widget)
        m_widget->setFocusPolicy(Qt::NoFocus);
}

// The index in the parent's tab list, or -1 when not windowed, parentless or not listed.
int Control::tabOrder() const
{
    if (!m_windowed || !m_parent)
        return -1;
    const auto& list = m_parent->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void Control::setTabOrder(int order)
{
    // While loading, the order is only kept; the parent's fixupTabList() applies it once all
    // siblings are in the list.
    if (isLoading()) {
        m_pendingTabOrder = order;
        return;
    }
    if (!m_windowed || !m_parent)
        return;
    auto& list = m_parent->m_tabList;
    const int count = int(list.size());
    // Out-of-range orders are clamped: with [a, b, c], b.setTabOrder(5) becomes 2 and gives [a, c,
    // b].
    order = std::clamp(order, 0, count - 1);
    const int current = tabOrder();
    if (current < 0 || current == order)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + order, this);
}

// Applies the orders kept during loading: each child whose pending order is within the list is
// moved to that index, lowest index first.
void Control::fixupTabList()
{
    const int count = int(m_tabList.size());
    std::vector<Control*> wanted(std::size_t(count), nullptr);
    for (Control* c : m_tabList) {
        const int order = c->m_pendingTabOrder;
        // If two children named the same index the later one wins it, and the earlier is not moved
        // by its own order.
        if (order >= 0 && order < count)
            wanted[std::size_t(order)] = c;
        // Every pending order is reset, out-of-range ones included, so a second call moves
        // nothing.
        c->m_pendingTabOrder = -1;
    }
    for (int i = 0; i < count; ++i) {
        Control* c = wanted[std::size_t(i)];
        if (!c)
            continue;
        auto it = std::find(m_tabList.begin(), m_tabList.end(), c);
        m_tabList.erase(it);
        m_tabList.insert(m_tabList.begin() + i, c);
    }
}

// Appends depth first: each child, then its own tab list, before the next sibling; out is not
// cleared.
void Control::collectTabOrder(std::vector<Control*>& out) const
{
    for (Control* c : m_tabList) {
        out.push_back(c);
        c->collectTabOrder(out);
    }
}

bool Control::canFocus() const
{
    if (!m_windowed)
        return false;
    const Form* form = parentForm();
    if (!form)
        return false;
    // Every control from this one up to, but not including, the form must be visible and enabled.
    for (const Control* c = this; c && c != form; c = c->m_parent)
        if (!c->m_visible || !c->m_enabled)
            return false;
    return true;
}

bool Control::focused() const
{
    QWidget* focus = QApplication::focusWidget();
    // Compares against the control that owns the application's focus widget, so an inner widget of
    // this control having focus counts too.
    return focus && controlOf(focus) == this;
}

bool Control::setFocus()
{
    if (!canFocus())
        return false;
    // The form does the focusing itself.
    parentForm()->focusControl(this);
    return true;
}

// Events ---------------------------------------------------------------------------------------

void Control::click() { onClick(*this); }
// Each of these raises its event with this control as sender; subclasses override them to act
// before or instead, as Edit::keyPress does. Key handlers get the key by reference and may change
// it.
void Control::dblClick() { onDblClick(*this); }
void Control::doEnter() { onEnter(*this); }
void Control::doExit() { onExit(*this); }
void Control::keyDown(int& key, ShiftState shift) { onKeyDown(*this, key, shift); }
void Control::keyUp(int& key, ShiftState shift) { onKeyUp(*this, key, shift); }
void Control::keyPress(char16_t& key) { onKeyPress(*this, key); }
void Control::mouseDown(MouseButton b, ShiftState s, int x, int y) { onMouseDown(*this, b, s, x, y); }
void Control::mouseUp(MouseButton b, ShiftState s, int x, int y) { onMouseUp(*this, b, s, x, y); }
void Control::mouseMove(ShiftState s, int x, int y) { onMouseMove(*this, s, x, y); }
void Control::resized() { onResize(*this); }
bool Control::wantsKey(int, ShiftState) const { return false; }

// Lets a subclass consume a widget event before the standard handling; returning true ends it
// there.
bool Control::widgetEvent(QWidget*, QEvent*)
{
    return false;
}

// Sends an inner widget's events through the same bridge, so they reach handleWidgetEvent like the
// main widget's.
void Control::bridgeWidget(QWidget* inner)
{
    if (inner)
        inner->installEventFilter(m_bridge.get());
}

bool Control::handleWidgetEvent(QWidget* watched, QEvent* event)
{
    if (isDestroying())
        return false;
    // A subclass that handles the event itself skips all standard handling below.
    if (widgetEvent(watched, event))
        return true;
    // Mouse positions from an inner widget are mapped into the main widget, so handlers always get
    // coordinates relative to the control.
    auto local = [&](const QPointF& p) {
        QPoint pt = p.toPoint();
        if (watched != m_widget && m_widget)
            pt = watched->mapTo(m_widget.data(), pt);
        return pt;
    };
    switch (event->type()) {
    case QEvent::Resize:
        // Only a size that differs from the stored one is taken, so sizes the program set itself
        // do not run this twice. The new size is stored before the anchors are recorded and the
        // children realigned.
        if (watched == m_widget && (m_widget->width() != m_width || m_widget->height() != m_height)) {
            // Qt sized the widget (a page inside a tab widget, a form resized by the user).
            m_width = m_widget->width();
            m_height = m_widget->height();
            recordAnchorOrigin();
            realign();
            resized();
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        // Only a left press arms the click on release.
        m_pressed = e->button() == Qt::LeftButton;
        mouseDown(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        // The handler may destroy the control; self is tested before members are touched again.
        ComponentRef<Control> self(this);
        mouseUp(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        // The click needs a left press and release on this control with the release inside it: for
        // width 100, x = 100 is outside, since the rect covers 0..99.
        if (self && m_clickOnMouseUp && m_pressed && e->button() == Qt::LeftButton
            && QRect(0, 0, m_width, m_height).contains(p))
            click();
        if (self)
            m_pressed = false;
        break;
    }
    case QEvent::MouseButtonDblClick: dblClick(); break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        mouseMove(shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::ContextMenu:
        // With an auto-popup menu the box pops up at the screen position and the event is
        // consumed; otherwise Qt handles it.
        if (PopupMenu* menu = popupMenu(); menu && menu->autoPopup()) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            menu->popup(e->globalPos().x(), e->globalPos().y());
            return true;
        }
        break;
    default: break;
    }
    // Events handled here still go on to the widget.
    return false;
}

} // namespace corvane::toolkit
