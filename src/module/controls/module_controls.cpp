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
#include "module/controls/zuv_list_view.h"
#include "module/controls/zuv_mask_edit.h"
#include "toolkit/component_registry.h"

namespace corvane::module {

void registerModuleControls()
{
    auto& registry = toolkit::ComponentRegistry::instance();
    registry.add<TGSpeedButton>();
    registry.add<TF2Button>();
    registry.add<TBitCheckBox>();
    registry.add<TZuvCheckBox>();
    registry.add<TKwRadioButton>();
    registry.add<TKwRadioGroup>();
    registry.add<TExtPageControl>();
    registry.add<TDBLabel>();
#ifndef CORVANE_EDITION_7
    registry.add<TKwEdit>();
    registry.add<TKwDBEdit>();
    registry.add<TKwBtnDBEdit>();
#endif
    registry.add<TKwSpinEdit>();
    registry.add<TZuvMaskEdit>();
    registry.add<TZuvListView>();
    registry.add<TSelectPanel>();
}

} // namespace corvane::module
