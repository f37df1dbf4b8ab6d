/*
 * Registers the TKwLangController property table, derived from TLanguageController's, built once
 * on first use and shared by every instance.
 */
#include "module/l10n/kw_lang_controller.h"

#include "toolkit/property_table.h"

namespace corvane::module {

const toolkit::PropertyTable& TKwLangController::properties()
{
    static const toolkit::PropertyTable table =
        toolkit::PropertyTable::derive("TKwLangController", TLanguageController::properties());
    return table;
}

} // namespace corvane::module
