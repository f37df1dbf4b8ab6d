/*
 * Implements CheckBox over a QCheckBox, keeping m_state as the toolkit's copy of the check state.
 * User clicks arrive through stateChanged and update m_state, while setState pushes a new state
 * into the widget under the m_updating guard so the signal handler ignores the echo; both paths
 * end in click(), raising OnClick once per change.
 */
#include "toolkit/check_box.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QCheckBox>

namespace corvane::toolkit {

namespace {
Qt::CheckState qtState(CheckBoxState s)
{
    return s == CheckBoxState::Checked ? Qt::Checked : s == CheckBoxState::Grayed ? Qt::PartiallyChecked : Qt::Unchecked;
}
} // namespace

CheckBox::CheckBox(Component* owner)
    : Control(owner, new detail::Bridged<QCheckBox>)
{
    QCheckBox* b = checkBox();
    b->setFocusPolicy(Qt::StrongFocus);
    setTabStop(true);
    setBounds(0, 0, 97, 17);
    QObject::connect(b, &QCheckBox::stateChanged, b, [this](int s) {
        // Set while setState or setAllowGrayed change the widget, so the program's own changes are
        // not handled twice.
        if (m_updating)
            return;
        m_state = s == Qt::Checked ? CheckBoxState::Checked
            : s == Qt::PartiallyChecked ? CheckBoxState::Grayed
                                        : CheckBoxState::Unchecked;
        click();
    });
}

const PropertyTable& CheckBox::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TCheckBox", Control::properties())
            .add("Caption", &CheckBox::caption, &CheckBox::setCaption)
            .add("Checked", &CheckBox::checked, &CheckBox::setChecked)
            .addEnum("State", &CheckBox::state, &CheckBox::setState, {"cbUnchecked", "cbChecked", "cbGrayed"})
            .add("AllowGrayed", &CheckBox::allowGrayed, &CheckBox::setAllowGrayed)
            .addEnum("Alignment", &CheckBox::alignment, &CheckBox::setAlignment, {"taLeftJustify", "taRightJustify"});
    return table;
}

QCheckBox* CheckBox::checkBox() const
{
    return static_cast<QCheckBox*>(widget());
}

void CheckBox::setCaption(const std::string& caption)
{
    m_caption = caption;
    checkBox()->setText(QString::fromStdString(caption));
}

void CheckBox::setState(CheckBoxState state)
{
    // Setting the current state again changes nothing and raises no OnClick.
    if (state == m_state)
        return;
    m_state = state;
    m_updating = true;
    // Grayed forces tristate on even when AllowGrayed is off.
    checkBox()->setTristate(m_allowGrayed || state == CheckBoxState::Grayed);
    checkBox()->setCheckState(qtState(state));
    m_updating = false;
    click();
}

void CheckBox::setAllowGrayed(bool allow)
{
    m_allowGrayed = allow;
    m_updating = true;
    checkBox()->setTristate(allow || m_state == CheckBoxState::Grayed);
    m_updating = false;
}

void CheckBox::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    // Qt draws the box on the right under RightToLeft, so LeftJustify, text left of the box, maps
    // to RightToLeft.
    checkBox()->setLayoutDirection(alignment == Alignment::LeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace corvane::toolkit
