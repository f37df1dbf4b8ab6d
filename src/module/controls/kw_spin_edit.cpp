/*
 * Filters a spin edit's text on every change. A sign found after the first character removes the
 * last character, and OnChange is passed on only when the text is not blank.
 */
#include "module/controls/kw_spin_edit.h"

#include "toolkit/property_table.h"

#include <QString>

namespace corvane::module {

using namespace toolkit;

TKwSpinEdit::TKwSpinEdit(Component* owner)
    : SpinEdit(owner)
{
}

const PropertyTable& TKwSpinEdit::properties()
{
    static const PropertyTable table = PropertyTable::derive("TKwSpinEdit", SpinEdit::properties());
    return table;
}

void TKwSpinEdit::change()
{
    // Taking the sign back changes the text again: that change is this one.
    if (m_changing)
        return;
    m_changing = true;
    QString t = QString::fromStdString(text());
    for (QChar sign : {QChar('+'), QChar('-')})
        if (t.indexOf(sign) > 0) {
            // The last character is the one removed, so "12-" becomes "12". setText runs change
            // again, and m_changing turns that call away.
            t.chop(1);
            setText(t.toStdString());
        }
    m_changing = false;
    if (!t.trimmed().isEmpty())
        SpinEdit::change();
}

} // namespace corvane::module
