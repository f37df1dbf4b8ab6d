#pragma once

// A report plug-in declares itself once, in one source file compiled into the plug-in:
//
//     #include "module/forms/banklist/banklist.h"
//     #include "module/host/plugin_declaration.h"
//     CORVANE_DECLARE_PLUGIN(corvane::module::TfrmBanklist)
//
// That writes the library's start-up (the controller class and the form class the
// controller creates) and the one export GetController, which lets nothing escape.

#include "module/framework/base_gene.h"
#include "module/host/class_variables.h"
#include "module/host/rp_controller.h"

#include "toolkit/form.h"

#include <corvane/controller.h>
#include <corvane/export.h>

namespace corvane::module {

/// Sets the class variables for a plug-in whose condition form is F.
template <class F>
void declarePlugin()
{
    DLLControllerClass = []() -> TDLLBaseController* { return new TDLLRPCtrller(); };
    frmBaseGeneClass = []() -> TfrmBaseGene* { return toolkit::Form::create<F>(); };
}

/// A new controller the host owns; null, with the reason on standard error, when the
/// controller class is not set or cannot be made.
TDLLBaseController* newController() noexcept;

} // namespace corvane::module

#define CORVANE_DECLARE_PLUGIN(FormClass)                                                                   \
    namespace {                                                                                             \
    struct CorvanePluginStartUp {                                                                           \
        CorvanePluginStartUp() { ::corvane::module::declarePlugin<FormClass>(); }                           \
    } corvanePluginStartUp;                                                                                 \
    }                                                                                                       \
    CORVANE_PLUGIN_EXPORT ::corvane::TDLLBaseController* GetController()                                    \
    {                                                                                                       \
        return ::corvane::module::newController();                                                          \
    }
