/*
 * Builds one registry of this module's control classes on the first call and returns the same
 * registry on every later call. The labelled edits are added only when the edition enables them.
 */
#include "module/controls/module_controls.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/db_label.h"
#include "module/controls/ext_page_control.h"
#include "module/controls/f2_button.h"
#include "module/controls/gspeed_button.h"
#include "module/controls/kw_btn_db_edit.h"
#include "module/controls/kw_db_edit.h"
#include "module/controls/kw_edit.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_radio_group.h"
#include "module/controls/kw_spin_edit.h"
#include "module/controls/select_panel.h"
#include "module/edition/edition.h"
#include "module/controls/zuv_list_view.h"
#include "module/controls/zuv_mask_edit.h"
#include "toolkit/component_registry.h"

namespace corvane::module {

const toolkit::ComponentRegistry& moduleControls()
{
    // As a function-local static, the lambda runs once, and concurrent first calls wait for it
    // under C++ initialisation rules.
    static const toolkit::ComponentRegistry registry = [] {
        toolkit::ComponentRegistry r;
        r.add<TGSpeedButton>();
        r.add<TF2Button>();
        r.add<TBitCheckBox>();
        r.add<TZuvCheckBox>();
        r.add<TKwRadioButton>();
        r.add<TKwRadioGroup>();
        r.add<TExtPageControl>();
        r.add<TDBLabel>();
        // Without this flag, forms that name TKwEdit, TKwDBEdit or TKwBtnDBEdit find no class for
        // them in this registry.
        if (edition().labelledEdits) {
            r.add<TKwEdit>();
            r.add<TKwDBEdit>();
            r.add<TKwBtnDBEdit>();
        }
        r.add<TKwSpinEdit>();
        r.add<TZuvMaskEdit>();
        r.add<TZuvListView>();
        r.add<TSelectPanel>();
        return r;
    }();
    return registry;
}

} // namespace corvane::module
