/*
 * Defines the two module-wide factory pointers, which stay null until a plug-in declaration sets
 * them.
 */
#include "module/host/class_variables.h"

namespace corvane::module {

ControllerClass DLLControllerClass = nullptr;
FormClass frmBaseGeneClass = nullptr;

} // namespace corvane::module
