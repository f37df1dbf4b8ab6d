/*
 * Keeps a combo box's selected index across the generic read that may rewrite its Items, restoring
 * it only while it is in range.
 */
#include "module/l10n/combo_box_read.h"

#include "toolkit/combo_box.h"

namespace corvane::module {

void TCustomComboBoxRead::ReadAll()
{
    auto* combo = dynamic_cast<toolkit::ComboBox*>(component());
    const int selected = combo ? combo->itemIndex() : -1;
    TComponentRead::ReadAll();
    if (combo && selected < combo->items().count())
        combo->setItemIndex(selected);
}

} // namespace corvane::module
