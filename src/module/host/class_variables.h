#pragma once

#include <corvane/controller.h>

namespace corvane::module {

class TfrmBaseGene;

/// Makes a controller (GetController) or a condition form (CreateForm); the module-wide
/// class variables hold one of each, set when the library starts (see
/// CORVANE_DECLARE_PLUGIN in plugin_declaration.h).
using ControllerClass = TDLLBaseController* (*)();
using FormClass = TfrmBaseGene* (*)();

extern ControllerClass DLLControllerClass;
extern FormClass frmBaseGeneClass;

} // namespace corvane::module
