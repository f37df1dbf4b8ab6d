#pragma once

#include <corvane/controller.h>

namespace corvane::toolkit {
class Component;
}

namespace corvane::module {

class TfrmBaseGene;

/// Makes a controller (GetController) or a condition form (CreateForm); the module-wide
/// class variables hold one of each, set when the library starts.
using ControllerClass = TDLLBaseController* (*)();
using FormClass = TfrmBaseGene* (*)();

extern ControllerClass DLLControllerClass;
extern FormClass frmBaseGeneClass;

/// Sets both class variables: the controller unit's and the start-up's.
void initialiseLibrary();

} // namespace corvane::module
