// BanklistC: the financial-institution list as a plug-in.
#include "module/forms/banklist/banklist.h"
#include "module/host/plugin_declaration.h"

CORVANE_DECLARE_PLUGIN(corvane::module::TfrmBanklist)
