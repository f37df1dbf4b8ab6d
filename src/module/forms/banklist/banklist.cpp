/*
 * Condition form for the institution list, built on the report base. It registers its three
 * controls in the property table and sets its version and option count. It turns the kind combo's
 * selection into the codes that the option values and the lookup filter carry. Option captions and
 * values fill elements 1 and 2 after the base chain has filled its own.
 */
#include "module/forms/banklist/banklist.h"

#include "module/controls/select_panel.h"
#include "module/framework/control_access.h"

#include "toolkit/combo_box.h"
#include "toolkit/label.h"

#include <exception>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

TfrmBanklist::TfrmBanklist(Component* owner)
    : TfrmBaseRpt(owner)
{
}

TfrmBanklist::~TfrmBanklist() = default;

const toolkit::PropertyTable& TfrmBanklist::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmBanklist", TfrmBaseRpt::properties())
        .field("lbl01", &TfrmBanklist::lbl01)
        .field("cbo01", &TfrmBanklist::cbo01)
        .field("sp02", &TfrmBanklist::sp02);
    return table;
}

void TfrmBanklist::created()
{
    TfrmBaseRpt::created();
    VersionText = "870716-0.00.01";
}

void TfrmBanklist::InitProgramInfo()
{
    TfrmBaseRpt::InitProgramInfo();
    // Two option elements, cbo01 and sp02, which GetOptionCaptions and GetOptionValues write at
    // indexes 1 and 2.
    SetOptionCount(2);
    ServerClassName = ProgramCode + "S.Class1";
}

bool TfrmBanklist::InitWithParams(const Variant& params)
{
    // The base result is kept and returned at the end, so the control setup below runs even when
    // the base failed; only an exception here forces false.
    const bool result = TfrmBaseRpt::InitWithParams(params);
    try {
        cbo01->setItemIndex(AllKindsItem);
        sp02->BeginEdit()->setMaxLength(10);
        sp02->FinalEdit()->setMaxLength(10);
        PageEndControls.push_back(sp02->name());
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
    return result;
}

std::string TfrmBanklist::KindCode() const
{
    const int index = cbo01 ? cbo01->itemIndex() : -1;
    // Item indexes count from 0 and kind codes from 1: item 2 gives "3", and no selection (-1)
    // gives "0".
    return index == AllKindsItem ? "A" : std::to_string(index + 1);
}

std::string TfrmBanklist::KindFilter() const
{
    const int index = cbo01 ? cbo01->itemIndex() : -1;
    return index == AllKindsItem ? std::string() : std::to_string(index + 1);
}

void TfrmBanklist::OpenLookup(int key, Control* control)
{
    TfrmBaseRpt::OpenLookup(key, control);
    // Only controls owned by sp02 open the institution lookup; any other control was handled by
    // the base call.
    if (!control || !sp02 || control->owner() != sp02)
        return;
    const std::string text = controlText(*control).value_or("");
    // The filter carries the kind as KindFilter gives it, empty for all kinds, and the control's
    // current text goes along.
    OpenPanelLookup(control, "CMSMO", "02", Variant::arrayOf({KindFilter()}), text, false);
}

bool TfrmBanklist::GetOptionCaptions(Variant& captions, int offset)
{
    if (!TfrmBaseRpt::GetOptionCaptions(captions, offset))
        return false;
    try {
        captions.at(1) = Variant::arrayOf({lbl01->caption(), "cbo01"});
        captions.at(2) = Variant::arrayOf({sp02->caption(), "sp02"});
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;");
        return false;
    }
}

bool TfrmBanklist::GetOptionValues(Variant& values, int offset)
{
    if (!TfrmBaseRpt::GetOptionValues(values, offset))
        return false;
    try {
        values.at(1) = Variant::arrayOf({KindCode(), cbo01->text()});
        PutPanelValue(*sp02, values, 2);
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;");
        return false;
    }
}

} // namespace corvane::module
