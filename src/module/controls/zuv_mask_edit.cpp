/*
 * A masked edit that clicks on mouse release and passes change() on to MaskEdit only while
 * m_suppressChange is off.
 */
#include "module/controls/zuv_mask_edit.h"

#include "toolkit/property_table.h"

namespace corvane::module {

using namespace toolkit;

TZuvMaskEdit::TZuvMaskEdit(Component* owner)
    : MaskEdit(owner)
{
    setClickOnMouseUp(true);
}

const PropertyTable& TZuvMaskEdit::properties()
{
    static const PropertyTable table = PropertyTable::derive("TZuvMaskEdit", MaskEdit::properties());
    return table;
}

void TZuvMaskEdit::change()
{
    if (!m_suppressChange)
        MaskEdit::change();
}

} // namespace corvane::module
