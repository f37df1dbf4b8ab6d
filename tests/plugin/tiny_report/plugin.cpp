// BanTinyC: the tiny report as a plug-in.
#include "tiny_report.h"

#include "module/host/plugin_declaration.h"

CORVANE_DECLARE_PLUGIN(corvane::test::TfrmBanTiny)
