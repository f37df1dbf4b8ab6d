/*
 * Wraps a QLineEdit as a one-line edit with Delphi-style properties. Most properties read and
 * write the widget directly; the maximum length, character case, password character and
 * auto-select are also kept here. Every text change, from the user or the program, raises
 * change(); only user changes set the modified flag, which setWidgetText() holds off with
 * m_settingText. Character case is applied both to text the program sets and to each typed key in
 * keyPress().
 */
#include "toolkit/edit.h"

#include "toolkit/color.h"
#include "toolkit/widget_bridge.h"

#include <QLineEdit>
#include <QTimer>

namespace corvane::toolkit {

Edit::Edit(Component* owner)
    : Edit(owner, new detail::Bridged<QLineEdit>)
{
}

Edit::Edit(Component* owner, QLineEdit* widget)
    : Control(owner, widget)
{
    // Shared by both constructors, so subclasses with their own QLineEdit get the same setup.
    init();
}

void Edit::init()
{
    QLineEdit* e = lineEdit();
    e->setFocusPolicy(Qt::StrongFocus);
    setTabStop(true);
    setColor(Colors::Window);
    setBounds(0, 0, 121, 21);
    // The line edit is the context object, so the connection ends when the widget is destroyed.
    QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
        if (!m_settingText)
            m_modified = true;
        change();
    });
}

const PropertyTable& Edit::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TEdit", Control::properties())
            .add("Text", &Edit::text, &Edit::setText)
            .add("MaxLength", &Edit::maxLength, &Edit::setMaxLength)
            .add("ReadOnly", &Edit::readOnly, &Edit::setReadOnly)
            .addEnum("CharCase", &Edit::charCase, &Edit::setCharCase, {"ecNormal", "ecUpperCase", "ecLowerCase"})
            .add("PasswordChar", &Edit::passwordChar, &Edit::setPasswordChar)
            .add("AutoSelect", &Edit::autoSelect, &Edit::setAutoSelect)
            .add("ImeName", &Edit::imeName, &Edit::setImeName)
            .add("SelStart", &Edit::selStart, &Edit::setSelStart)
            .add("SelLength", &Edit::selLength, &Edit::setSelLength)
            .addEvent("OnChange", &Edit::onChange);
    return table;
}

QLineEdit* Edit::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

std::string Edit::text() const
{
    return lineEdit()->text().toStdString();
}

void Edit::setWidgetText(const QString& text)
{
    m_settingText = true;
    lineEdit()->setText(text);
    m_settingText = false;
}

void Edit::setText(const std::string& text)
{
    QString t = QString::fromStdString(text);
    if (m_charCase == EditCharCase::UpperCase)
        t = t.toUpper();
    else if (m_charCase == EditCharCase::LowerCase)
        t = t.toLower();
    // An unchanged text returns early: OnChange does not fire and the modified flag is not reset.
    if (t == lineEdit()->text())
        return;
    setWidgetText(t);
    // A text set by the program counts as unmodified.
    m_modified = false;
}

void Edit::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    // Zero or negative means no limit: -5 is stored as 0 and the widget gets 32767.
    lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

bool Edit::readOnly() const
{
    return lineEdit()->isReadOnly();
}

void Edit::setReadOnly(bool readOnly)
{
    lineEdit()->setReadOnly(readOnly);
}

void Edit::setCharCase(EditCharCase charCase)
{
    m_charCase = charCase;
    // Re-applies the new case to the current text; going back to Normal leaves the text as it is.
    if (charCase != EditCharCase::Normal)
        setText(text());
}

void Edit::setPasswordChar(char16_t c)
{
    m_passwordChar = c;
    // Only whether the character is zero reaches the widget, which switches echo mode.
    lineEdit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int Edit::selStart() const
{
    const QLineEdit* e = lineEdit();
    // The selection's start, or the cursor when nothing is selected.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void Edit::setSelStart(int start)
{
    lineEdit()->setCursorPosition(std::max(0, start));
}

int Edit::selLength() const
{
    return int(lineEdit()->selectionLength());
}

void Edit::setSelLength(int length)
{
    QLineEdit* e = lineEdit();
    const int start = selStart();
    // Zero or negative length removes the selection and leaves the cursor at its start.
    if (length <= 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, length);
}

std::string Edit::selText() const
{
    return lineEdit()->selectedText().toStdString();
}

void Edit::selectAll()
{
    lineEdit()->selectAll();
}

void Edit::change()
{
    onChange(*this);
}

void Edit::keyPress(char16_t& key)
{
    // Control characters such as backspace pass unchanged; others get the case before the
    // OnKeyPress handlers see them.
    if (key >= 0x20) {
        if (m_charCase == EditCharCase::UpperCase)
            key = QChar(key).toUpper().unicode();
        else if (m_charCase == EditCharCase::LowerCase)
            key = QChar(key).toLower().unicode();
    }
    Control::keyPress(key);
}

void Edit::applyColor()
{
    Control::applyColor();
    // Also sets the widget's base color, so the color shows behind the text.
    applyBaseColor(widget());
}

void Edit::doEnter()
{
    if (m_autoSelect) {
        // Qt sets the cursor after the focus event; select once that is done.
        QLineEdit* e = lineEdit();
        // Deferred to the event loop: an immediate selectAll would be undone when Qt places the
        // cursor after the focus event.
        QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
    Control::doEnter();
}

} // namespace corvane::toolkit
