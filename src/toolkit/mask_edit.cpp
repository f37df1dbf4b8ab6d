/*
 * Adds mask-driven editing on top of Edit. Key presses reach widgetEvent, which turns printable
 * keys, Backspace, Delete, Cut and Paste into edits of a full-length string (current) laid against
 * m_mask. putEditText then writes that string back and moves the cursor. EditText is the raw
 * widget text with literals and blanks, while Text passes through the mask's textOf and
 * editTextOf. Changing the mask reformats the existing text into the new one. On exit, a masked
 * and modified edit must pass validateEdit before Edit::doExit runs.
 */
#include "toolkit/mask_edit.h"

#include "toolkit/application.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace corvane::toolkit {

namespace {
// Copies the UTF-16 code units straight into a QString, with no transcoding.
QString toQ(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}
} // namespace

MaskEdit::MaskEdit(Component* owner)
    : Edit(owner)
{
}

const PropertyTable& MaskEdit::properties()
{
    static const PropertyTable table = PropertyTable::derive("TMaskEdit", Edit::properties())
                                           .add("EditMask", &MaskEdit::editMask, &MaskEdit::setEditMask)
                                           .add("EditText", &MaskEdit::editText, &MaskEdit::setEditText)
                                           .add("Text", &MaskEdit::text, &MaskEdit::setText);
    return table;
}

std::string MaskEdit::editMask() const
{
    return detail::toUtf8(m_mask.source());
}

// The widget text as UTF-16 code units, one per mask position when the edit is masked.
std::u16string MaskEdit::current() const
{
    const QString t = lineEdit()->text();
    return std::u16string(reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size()));
}

void MaskEdit::setEditMask(const std::string& mask)
{
    const std::u16string source = detail::toUtf16(mask);
    // An unchanged mask returns early, so the text is not reformatted and the modified flag is not
    // touched.
    if (source == m_mask.source())
        return;
    const Application& app = Application::instance();
    EditMask next(source, app.dateSeparator(), app.timeSeparator());
    // Reformat runs against the old mask before m_mask is replaced, since it needs both masks.
    const std::u16string text = next.reformat(current(), m_mask);
    m_mask = next;
    // A masked edit is capped at the mask length, at least 1; an unmasked one takes maxLength, or
    // 32767 when that is zero or less.
    lineEdit()->setMaxLength(m_mask.isMasked() ? std::max(1, m_mask.length()) : (maxLength() > 0 ? maxLength() : 32767));
    // Swapping the mask is not a user change, so the modified flag is saved and put back around
    // the text update.
    const bool wasModified = modified();
    setWidgetText(toQ(text));
    setModified(wasModified);
}

std::string MaskEdit::editText() const
{
    return detail::toUtf8(current());
}

void MaskEdit::setEditText(const std::string& text)
{
    std::u16string t = detail::toUtf16(text);
    if (m_mask.isMasked()) {
        // Pads or cuts the text to the mask length with the blank character, then forces each
        // literal position to its literal. For a five-position mask with a literal at 2, "1234"
        // becomes "12", the literal, "4" and a blank, so the "3" is overwritten.
        t.resize(std::size_t(m_mask.length()), m_mask.blank());
        for (int i = 0; i < m_mask.length(); ++i)
            if (m_mask.isLiteral(i))
                t[std::size_t(i)] = m_mask.literal(i);
    }
    setWidgetText(toQ(t));
    setModified(false);
}

std::string MaskEdit::text() const
{
    return detail::toUtf8(m_mask.textOf(current()));
}

void MaskEdit::setText(const std::string& text)
{
    if (!m_mask.isMasked()) {
        Edit::setText(text);
        return;
    }
    const std::u16string t = m_mask.editTextOf(detail::toUtf16(text));
    // The widget is only rewritten when the laid-out text differs from what it shows.
    if (t != current())
        setWidgetText(toQ(t));
    setModified(false);
}

void MaskEdit::putEditText(const std::u16string& text, int cursor)
{
    if (text != current()) {
        lineEdit()->setText(toQ(text)); // a user change: marks the edit modified
    }
    // The cursor is clamped into 0..mask length.
    lineEdit()->setCursorPosition(std::clamp(cursor, 0, m_mask.length()));
}

void MaskEdit::clearSelection()
{
    QLineEdit* e = lineEdit();
    if (!e->hasSelectedText())
        return;
    const int start = int(e->selectionStart());
    const int end = start + int(e->selectionLength());
    std::u16string t = current();
    // Only input positions inside the selection are blanked; literals stay, and the cursor goes to
    // the selection start.
    for (int i = start; i < end && i < int(t.size()); ++i)
        if (!m_mask.isLiteral(i))
            t[std::size_t(i)] = m_mask.blank();
    putEditText(t, start);
}

void MaskEdit::deleteAt(int pos)
{
    // Deleting closes the gap within the field (up to the next literal).
    std::u16string t = current();
    // Negative positions (such as a -1 from nextInput), positions past the text and literal
    // positions are ignored.
    if (pos < 0 || pos >= int(t.size()) || m_mask.isLiteral(pos))
        return;
    int end = pos;
    // Finds the field's last input position before the next literal. For a four-input field
    // holding "abcd" and a delete at 1, the tail shifts left to "acd" and the last slot becomes
    // blank.
    while (end + 1 < int(t.size()) && !m_mask.isLiteral(end + 1))
        ++end;
    for (int i = pos; i < end; ++i)
        t[std::size_t(i)] = t[std::size_t(i) + 1];
    t[std::size_t(end)] = m_mask.blank();
    putEditText(t, pos);
}

void MaskEdit::typeCharacter(char16_t c)
{
    QLineEdit* e = lineEdit();
    if (e->isReadOnly())
        return;
    // With a selection, the character goes at its start and replaces it.
    int pos = e->hasSelectedText() ? int(e->selectionStart()) : e->cursorPosition();
    const int target = m_mask.nextInput(pos);
    // If there is no input position at or after pos, or the mask rejects the character there, the
    // edit beeps and leaves the text untouched.
    if (target < 0 || !m_mask.accepts(target, c)) {
        QApplication::beep();
        return;
    }
    clearSelection();
    std::u16string t = current();
    // Pads a short widget text to the full mask length so that target is in range.
    t.resize(std::size_t(m_mask.length()), m_mask.blank());
    // A space stores the blank character; any other character takes the case the mask sets for
    // that position.
    t[std::size_t(target)] = c == u' ' ? m_mask.blank() : m_mask.applyCase(target, c);
    int next = m_mask.nextInput(target + 1);
    // The cursor jumps past any literals to the next input, or just past target when none is left.
    putEditText(t, next < 0 ? target + 1 : next);
}

bool MaskEdit::widgetEvent(QWidget* watched, QEvent* event)
{
    // The base class gets the event first; only key presses on a masked edit are handled here.
    if (Edit::widgetEvent(watched, event))
        return true;
    if (!m_mask.isMasked() || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* e = lineEdit();
    if (key->matches(QKeySequence::Paste)) {
        clearSelection();
        // Pasted text is typed one character at a time, so control characters are dropped. Each
        // rejected character beeps and leaves its position for the next character.
        for (QChar c : QApplication::clipboard()->text())
            if (c.unicode() >= 0x20)
                typeCharacter(c.unicode());
        return true;
    }
    if (key->matches(QKeySequence::Cut)) {
        QApplication::clipboard()->setText(e->selectedText());
        clearSelection();
        return true;
    }
    // Undo and Redo are taken here and do nothing.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    switch (key->key()) {
    case Qt::Key_Backspace:
        if (e->isReadOnly())
            return true;
        if (e->hasSelectedText()) {
            clearSelection();
        } else {
            // Deletes the nearest input position before the cursor, skipping literals; at the
            // start of the text nothing is deleted.
            const int p = m_mask.previousInput(e->cursorPosition() - 1);
            if (p >= 0)
                deleteAt(p);
        }
        return true;
    case Qt::Key_Delete:
        if (e->isReadOnly())
            return true;
        if (e->hasSelectedText())
            clearSelection();
        else
            deleteAt(m_mask.nextInput(e->cursorPosition()));
        return true;
    default: break;
    }
    const QString text = key->text();
    // Only single printable characters without Ctrl or Alt are typed; anything else returns false
    // and goes on to normal key handling.
    if (text.size() == 1 && text.at(0).unicode() >= 0x20 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeCharacter(text.at(0).unicode());
        return true;
    }
    return false;
}

bool MaskEdit::validateEdit()
{
    // firstInvalid gives the first required position left blank, or a negative value when all of
    // them are filled.
    const int bad = m_mask.firstInvalid(current());
    if (bad < 0)
        return true;
    setFocus();
    lineEdit()->setCursorPosition(bad);
    MessageBoxRequest box;
    box.text = "Invalid input value.  Use escape key to abandon changes";
    box.kind = MsgDlgType::Error;
    box.owner = parentForm();
    DialogService::current().messageBox(box);
    return false;
}

void MaskEdit::doExit()
{
    // A failed validation returns before Edit::doExit, so the focus stays here; an unmodified edit
    // leaves without any check.
    if (m_mask.isMasked() && modified() && !validateEdit())
        return;
    Edit::doExit();
}

} // namespace corvane::toolkit
