/*
 * A form with a busy animation and a label; RunningWindow starts or stops the animation.
 */
#include "module/options/running_win_c.h"

#include "toolkit/animate.h"
#include "toolkit/label.h"
#include "toolkit/property_table.h"

namespace corvane::module {

TfrmRunningWinC::TfrmRunningWinC(toolkit::Component* owner)
    : TKWForm(owner)
{
}

const toolkit::PropertyTable& TfrmRunningWinC::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmRunningWinC", TKWForm::properties())
        .field("Animate1", &TfrmRunningWinC::Animate1)
        .field("Label1", &TfrmRunningWinC::Label1);
    return table;
}

void TfrmRunningWinC::RunningWindow(bool active)
{
    // Without Animate1 both calls do nothing: nothing is switched, and running() reports false.
    if (Animate1)
        Animate1->setActive(active);
}

bool TfrmRunningWinC::running() const
{
    return Animate1 && Animate1->active();
}

} // namespace corvane::module
