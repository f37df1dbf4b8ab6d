#include "module/host/class_variables.h"

#include "module/host/rp_controller.h"
#include "module/report/banklist.h"

#include "toolkit/form.h"

namespace corvane::module {

ControllerClass DLLControllerClass = nullptr;
FormClass frmBaseGeneClass = nullptr;

void initialiseLibrary()
{
    DLLControllerClass = []() -> TDLLBaseController* { return new TDLLRPCtrller(); };
    // The form class the controller creates: the financial-institution list.
    frmBaseGeneClass = []() -> TfrmBaseGene* { return toolkit::Form::create<TfrmBanklist>(); };
}

} // namespace corvane::module
