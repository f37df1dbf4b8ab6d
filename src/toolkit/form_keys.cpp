// A form's keys: key preview, menu shortcuts, Tab, Enter and Esc, and the key handlers of
// the focused control, for each key event of a control of the form.
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"

#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace corvane::toolkit {

namespace {

// Collects the Buttons of parent's subtree depth first, in controls() order, so dialogKey clicks
// the first match in that order.
void findButtons(const Control& parent, std::vector<Button*>& out)
{
    for (Control* c : parent.controls()) {
        if (auto* b = dynamic_cast<Button*>(c))
            out.push_back(b);
        findButtons(*c, out);
    }
}

} // namespace

// Keys --------------------------------------------------------------------------------------

bool Form::handleKeyEvent(Control& target, QWidget* receiver, QKeyEvent* event)
{
    // Any handler may free the form or the target; gone(), checked after each one, ends the
    // pipeline and reports the event as consumed.
    ComponentRef<Form> self(this);
    ComponentRef<Control> control(&target);
    auto gone = [&] { return !self || !control; };
    const ShiftState shift = shiftStateOf(event->modifiers());
    int key = virtualKeyOf(event->key());
    // Preview runs the form's own handlers first, except when the form itself is the target, which
    // would run them twice.
    const bool preview = m_keyPreview && &target != this;

    // A release with no mapped key, or an auto-repeat release, goes to the widget untouched.
    if (event->type() == QEvent::KeyRelease) {
        if (!key || event->isAutoRepeat())
            return false;
        if (preview) {
            keyUp(key, shift);
            // A handler that leaves key at 0 has swallowed the key; the target's handler is then
            // skipped.
            if (gone() || key == 0)
                return true;
        }
        target.keyUp(key, shift);
        return gone() || key == 0;
    }

    bool downSwallowed = false;
    if (key) {
        // A press goes to menu shortcuts first, then dialog keys unless the target wants that key,
        // then preview and the target's keyDown.
        if (isShortCut(target, key, shift))
            return true;
        if (!target.wantsKey(key, shift) && dialogKey(target, key, shift))
            return true;
        if (gone())
            return true;
        if (preview) {
            keyDown(key, shift);
            if (gone())
                return true;
            // A preview that zeroes key keeps it from the target's keyDown, but its character
            // still goes through keyPress below.
            downSwallowed = key == 0;
        }
        if (!downSwallowed) {
            target.keyDown(key, shift);
            if (gone())
                return true;
            downSwallowed = key == 0;
        }
    }

    const QString text = event->text();
    // Only text of a single UTF-16 unit is a character; empty or longer text gives 0 and skips
    // keyPress.
    char16_t ch = text.size() == 1 ? char16_t(text.at(0).unicode()) : 0;
    const char16_t original = ch;
    if (ch) {
        if (preview) {
            keyPress(ch);
            if (gone())
                return true;
        }
        // The preview handler may have set ch to 0, which skips the target's keyPress.
        if (ch) {
            target.keyPress(ch);
            if (gone())
                return true;
        }
    }
    // Nothing was swallowed or changed, so Qt delivers the event as usual.
    if (!downSwallowed && ch == original)
        return false;
    // With the character swallowed, or a swallowed key that has no character, nothing reaches the
    // widget.
    if (ch == 0)
        return true;
    // The handlers changed the character, or swallowed the key but not its character:
    // the widget gets the character alone (as the old toolkit's WM_CHAR).
    QKeyEvent copy(QEvent::KeyPress, downSwallowed ? 0 : event->key(), event->modifiers(), QString(QChar(ch)),
                   event->isAutoRepeat(), event->count());
    detail::deliverKeyDirectly(receiver, copy);
    return true;
}

bool Form::isShortCut(Control& target, int key, ShiftState shift)
{
    // A modifier key on its own is never a shortcut.
    if (key == Key::Shift || key == Key::Control || key == Key::Menu)
        return false;
    // The key code is combined with modifier bits, e.g. Ctrl+S is the code of S with
    // ShortCutBits::Ctrl set, and matched against the menu items' shortcuts.
    int shortCut = key;
    if (shift.has(Shift::Shift))
        shortCut |= ShortCutBits::Shift;
    if (shift.has(Shift::Ctrl))
        shortCut |= ShortCutBits::Ctrl;
    if (shift.has(Shift::Alt))
        shortCut |= ShortCutBits::Alt;
    // Pop-up menus are searched from the target up through its parents, so the nearest one wins,
    // and all of them come before the main menu.
    for (Control* c = &target; c; c = c->parent())
        if (PopupMenu* popup = c->popupMenu())
            if (MenuItem* item = popup->findShortCut(shortCut)) {
                item->click();
                return true;
            }
    if (MainMenu* main = menu())
        if (MenuItem* item = main->findShortCut(shortCut)) {
            item->click();
            return true;
        }
    return false;
}

bool Form::dialogKey(Control& target, int key, ShiftState shift)
{
    const bool plain = !shift.has(Shift::Ctrl) && !shift.has(Shift::Alt);
    if (key == Key::Tab && plain) {
        // Tab moves forward and Shift+Tab back; from the form itself the search starts at the
        // first control. The key is consumed even when no control takes the focus.
        selectNext(&target == this ? nullptr : &target, !shift.has(Shift::Shift), true);
        return true;
    }
    if ((key == Key::Return || key == Key::Escape) && shift.empty()) {
        // Enter on a focused button clicks that button, not the default one.
        if (key == Key::Return)
            if (auto* focusedButton = dynamic_cast<Button*>(&target)) {
                focusedButton->click();
                return true;
            }
        std::vector<Button*> buttons;
        findButtons(*this, buttons);
        for (Button* b : buttons)
            if ((key == Key::Return ? b->isDefault() : b->cancel()) && b->canFocus()) {
                b->click();
                return true;
            }
    }
    return false;
}

} // namespace corvane::toolkit
