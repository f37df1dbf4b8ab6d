/*
 * Wraps a Qt radio button as a Control. The caption, checked state and alignment write through to
 * the widget. The toggled signal keeps the tab stop on the checked button and raises click
 * whenever the button becomes checked, by the user or through setChecked.
 */
#include "toolkit/radio_button.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QRadioButton>

namespace corvane::toolkit {

RadioButton::RadioButton(Component* owner)
    : RadioButton(owner, new detail::Bridged<QRadioButton>)
{
}

RadioButton::RadioButton(Component* owner, QRadioButton* widget)
    : Control(owner, widget)
{
    init();
}

void RadioButton::init()
{
    QRadioButton* b = radioButton();
    b->setFocusPolicy(Qt::StrongFocus);
    setBounds(0, 0, 113, 17);
    // The widget is the connection's context, so the lambda stops firing once the widget is gone.
    // The tab stop follows the checked state, so in a group only the checked button keeps one.
    QObject::connect(b, &QRadioButton::toggled, b, [this](bool on) {
        setTabStop(on);
        if (on)
            click();
    });
}

const PropertyTable& RadioButton::properties()
{
    // Built once, on the first call; derived from Control's table, so the inherited properties are
    // listed too.
    static const PropertyTable table =
        PropertyTable::derive("TRadioButton", Control::properties())
            .add("Caption", &RadioButton::caption, &RadioButton::setCaption)
            .add("Checked", &RadioButton::checked, &RadioButton::setChecked)
            .addEnum("Alignment", &RadioButton::alignment, &RadioButton::setAlignment,
                     {"taLeftJustify", "taRightJustify"});
    return table;
}

QRadioButton* RadioButton::radioButton() const
{
    return static_cast<QRadioButton*>(widget());
}

void RadioButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    radioButton()->setText(QString::fromStdString(caption));
}

bool RadioButton::checked() const
{
    return radioButton()->isChecked();
}

void RadioButton::setChecked(bool checked)
{
    QRadioButton* b = radioButton();
    // Checking, or unchecking a button that is already off, needs no workaround.
    if (checked || !b->isChecked()) {
        b->setChecked(checked);
        return;
    }
    // Qt keeps the last checked button of an exclusive group checked; the program may
    // uncheck it all the same.
    b->setAutoExclusive(false);
    // Example: unchecking the only checked button of a group leaves the group with none checked;
    // exclusivity is switched back on for later clicks.
    b->setChecked(false);
    b->setAutoExclusive(true);
}

void RadioButton::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    // taLeftJustify lays the widget out right to left, which puts the caption before the
    // indicator.
    radioButton()->setLayoutDirection(alignment == Alignment::LeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace corvane::toolkit
