/*
 * Fills in the tiny report's hooks: a property table extending the base report's with lblName and
 * edName, one option set, and slot 1 of the option captions and values set from the label and edit
 * after the base class fills the rest.
 */
#include "tiny_report.h"

#include "toolkit/edit.h"
#include "toolkit/label.h"

namespace corvane::test {

const toolkit::PropertyTable& TfrmBanTiny::properties()
{
    static const toolkit::PropertyTable table =
        toolkit::PropertyTable::derive("TfrmBanTiny", TfrmBaseRpt::properties())
            .field("lblName", &TfrmBanTiny::lblName)
            .field("edName", &TfrmBanTiny::edName);
    return table;
}

void TfrmBanTiny::InitProgramInfo()
{
    TfrmBaseRpt::InitProgramInfo();
    SetOptionCount(1);
}

bool TfrmBanTiny::GetOptionCaptions(Variant& captions, int offset)
{
    // A base failure leaves slot 1 unset.
    if (!TfrmBaseRpt::GetOptionCaptions(captions, offset))
        return false;
    captions.at(1) = Variant::arrayOf({lblName->caption(), "edName"});
    return true;
}

bool TfrmBanTiny::GetOptionValues(Variant& values, int offset)
{
    if (!TfrmBaseRpt::GetOptionValues(values, offset))
        return false;
    values.at(1) = Variant::arrayOf({edName->text(), edName->text()});
    return true;
}

} // namespace corvane::test
