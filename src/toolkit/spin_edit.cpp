/*
 * Builds a whole-number edit from a line edit and two arrow tool buttons inside a plain container
 * widget. The line edit's text is the only store of the value: value() parses and clamps it on
 * each read, setValue writes the clamped number back, and every text change fires OnChange. The
 * arrow buttons, their auto-repeat and the Up and Down keys all step through upClick and
 * downClick. resized() keeps the buttons at the right edge.
 */
#include "toolkit/spin_edit.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <charconv>

namespace corvane::toolkit {

SpinEdit::SpinEdit(Component* owner)
    : Control(owner, new detail::Bridged<QWidget>)
{
    m_edit = new QLineEdit(widget());
    m_up = new QToolButton(widget());
    m_down = new QToolButton(widget());
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    // Focus given to the control passes to the line edit. The arrow buttons take no focus, so
    // clicking them leaves typing in the edit.
    widget()->setFocusProxy(m_edit);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    m_edit->setText("0");
    setTabStop(true);
    setColor(Colors::Window);
    setBounds(0, 0, 121, 22);
    QObject::connect(m_up, &QToolButton::clicked, m_up, [this] { upClick(); });
    QObject::connect(m_down, &QToolButton::clicked, m_down, [this] { downClick(); });
    // Fires for every text change, including those made by setValue and by the arrow buttons.
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this](const QString&) { change(); });
}

const PropertyTable& SpinEdit::properties()
{
    static const PropertyTable table = PropertyTable::derive("TSpinEdit", Control::properties())
                                           .add("Value", &SpinEdit::value, &SpinEdit::setValue)
                                           .add("MinValue", &SpinEdit::minValue, &SpinEdit::setMinValue)
                                           .add("MaxValue", &SpinEdit::maxValue, &SpinEdit::setMaxValue)
                                           .add("Increment", &SpinEdit::increment, &SpinEdit::setIncrement)
                                           .add("EditorEnabled", &SpinEdit::editorEnabled, &SpinEdit::setEditorEnabled)
                                           .add("Text", &SpinEdit::text, &SpinEdit::setText)
                                           .add("MaxLength", &SpinEdit::maxLength, &SpinEdit::setMaxLength)
                                           .addEvent("OnChange", &SpinEdit::onChange);
    return table;
}

int SpinEdit::checkValue(int value) const
{
    // Equal bounds mean no limit. Reversed bounds are put in order first, so with Min 10 and Max
    // 0, 15 reads as 10 and -3 reads as 0.
    if (m_maxValue != m_minValue)
        value = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    return value;
}

int SpinEdit::value() const
{
    const std::string t = m_edit->text().trimmed().toStdString();
    std::string_view v = t;
    // A leading '+' is dropped because from_chars accepts only a '-' sign.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    int result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    // The whole trimmed text must parse. An empty text, "12a" or a number beyond int range becomes
    // MinValue, which is then clamped like any other value.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        result = m_minValue; // a text that is no number reads as the minimum
    return checkValue(result);
}

void SpinEdit::setValue(int value)
{
    m_edit->setText(QString::number(checkValue(value)));
}

void SpinEdit::setMinValue(int value)
{
    m_minValue = value;
}

void SpinEdit::setMaxValue(int value)
{
    m_maxValue = value;
}

void SpinEdit::setEditorEnabled(bool enabled)
{
    m_editorEnabled = enabled;
    // With EditorEnabled off the text cannot be typed, but the arrow buttons and keys still change
    // it through setValue.
    m_edit->setReadOnly(!enabled);
}

std::string SpinEdit::text() const
{
    return m_edit->text().toStdString();
}

void SpinEdit::setText(const std::string& text)
{
    m_edit->setText(QString::fromStdString(text));
}

int SpinEdit::maxLength() const
{
    const int n = m_edit->maxLength();
    // A QLineEdit limit of 32767 or more reads as 0, meaning no limit; setMaxLength maps 0 or a
    // negative length back to 32767.
    return n >= 32767 ? 0 : n;
}

void SpinEdit::setMaxLength(int length)
{
    m_edit->setMaxLength(length > 0 ? length : 32767);
}

void SpinEdit::upClick()
{
    // The beep comes only when the edit was made read-only while EditorEnabled is still on.
    // Otherwise the value steps: Value 5 with Increment 2 gives 7, clamped to the bounds by
    // setValue.
    if (m_edit->isReadOnly() && m_editorEnabled)
        QApplication::beep();
    else
        setValue(value() + m_increment);
}

void SpinEdit::downClick()
{
    if (m_edit->isReadOnly() && m_editorEnabled)
        QApplication::beep();
    else
        setValue(value() - m_increment);
}

void SpinEdit::change()
{
    onChange(*this);
}

void SpinEdit::keyDown(int& key, ShiftState shift)
{
    if (key == Key::Up) {
        upClick();
        // Setting the key to 0 marks it as used before the base handler sees it.
        key = 0;
    } else if (key == Key::Down) {
        downClick();
        key = 0;
    }
    Control::keyDown(key, shift);
}

void SpinEdit::keyPress(char16_t& key)
{
    // Digits and signs only; control characters (backspace) pass, Enter does not.
    const bool valid = (key >= u'0' && key <= u'9') || key == u'+' || key == u'-' || (key < 0x20 && key != u'\r');
    // With EditorEnabled off, only control characters get through; any other key is dropped with a
    // beep.
    if (!valid || (!m_editorEnabled && key >= 0x20)) {
        key = 0;
        QApplication::beep();
    }
    // A dropped key stays 0 and is not passed on to the base handler.
    if (key)
        Control::keyPress(key);
}

void SpinEdit::applyColor()
{
    Control::applyColor();
    // The line edit covers most of the control, so it is given the same base colour.
    applyBaseColor(m_edit);
}

void SpinEdit::resized()
{
    // The buttons share a 15-pixel column at the right edge. The lower one takes the odd pixel: a
    // height of 23 splits 11 and 12. The edit width never goes negative when the control is
    // narrower than 15.
    const int button = 15;
    m_edit->setGeometry(0, 0, std::max(0, width() - button), height());
    m_up->setGeometry(width() - button, 0, button, height() / 2);
    m_down->setGeometry(width() - button, height() / 2, button, height() - height() / 2);
    Control::resized();
}

} // namespace corvane::toolkit
