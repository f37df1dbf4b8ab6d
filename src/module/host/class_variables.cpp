#include "module/host/class_variables.h"

#include "module/controls/module_controls.h"
#include "module/framework/base_gene.h"
#include "module/host/rp_controller.h"

#include "toolkit/form.h"

namespace corvane::module {

ControllerClass DLLControllerClass = nullptr;
FormClass frmBaseGeneClass = nullptr;

void initialiseLibrary()
{
    // The form resources name the module's own controls by class.
    registerModuleControls();
    DLLControllerClass = []() -> TDLLBaseController* { return new TDLLRPCtrller(); };
    // Until the report's own form is built, the generic condition form is the module's.
    frmBaseGeneClass = []() -> TfrmBaseGene* { return toolkit::Form::create<TfrmBaseGene>(); };
}

} // namespace corvane::module
