/*
 * Base dialog behaviour on top of TKWForm. Once built, its texts are converted and the owner
 * form's caption is copied. Enter advances focus, and an open-window request is passed to its
 * target as F2.
 */
#include "module/framework/kw_dialog.h"

#include "toolkit/button.h"
#include "toolkit/memo.h"
#include "toolkit/property_table.h"
#include "toolkit/string_grid.h"

namespace corvane::module {

TfrmKWDialog::TfrmKWDialog(toolkit::Component* owner)
    : TKWForm(owner)
{
}

const toolkit::PropertyTable& TfrmKWDialog::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmKWDialog", TKWForm::properties());
    return table;
}

void TfrmKWDialog::created()
{
    TKWForm::created();
    // ConvertTexts keeps a flag, so a later call does nothing until created() runs again.
    ConvertTexts();
    if (auto* ownerForm = dynamic_cast<toolkit::Form*>(owner()))
        setCaption(ownerForm->caption());
}

void TfrmKWDialog::keyPress(char16_t& key)
{
    TKWForm::keyPress(key);
    toolkit::Control* focused = activeControl();
    if (key != u'\r' || !focused)
        return;
    // Memos and grids keep Enter for themselves, and buttons keep it as a click.
    if (dynamic_cast<toolkit::Memo*>(focused) || dynamic_cast<toolkit::StringGrid*>(focused)
        || dynamic_cast<toolkit::Button*>(focused))
        return;
    key = 0;
    selectNext(focused, true, true);
}

void TfrmKWDialog::openWindowRequest(toolkit::Control& target)
{
    TKWForm::openWindowRequest(target);
    // After the base handling, the target gets F2 with no shift state, so its own F2 handling
    // runs.
    int key = toolkit::Key::F2;
    target.keyDown(key, {});
}

} // namespace corvane::module
