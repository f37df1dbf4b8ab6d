/*
 * Shows portal users in a two-column code and name grid and returns the one picked. PickPortalUser
 * creates the dialog, fills it through ShowUsers and runs it modally. It reads SelectedUser only
 * after OK and frees the dialog on every path.
 */
#include "module/options/portal_user_form.h"

#include "toolkit/bit_btn.h"
#include "toolkit/property_table.h"
#include "toolkit/string_grid.h"

namespace corvane::module {

TfrmPortalUser::TfrmPortalUser(toolkit::Component* owner)
    : TfrmKWDialog(owner)
{
}

const toolkit::PropertyTable& TfrmPortalUser::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmPortalUser", TfrmKWDialog::properties())
        .field("grUser", &TfrmPortalUser::grUser)
        .field("BitBtn1", &TfrmPortalUser::BitBtn1)
        .field("BitBtn2", &TfrmPortalUser::BitBtn2);
    return table;
}

void TfrmPortalUser::created()
{
    TfrmKWDialog::created();
    // The grid is set up after the base dialog is created, and this is skipped when the resource
    // gave no grid.
    if (!grUser)
        return;
    grUser->setColWidth(0, 154);
    grUser->setColWidth(1, 143);
    grUser->setCell(0, 0, GetLocalText("TfrmPortalUser", "Cells00", true, "用户编号"));
    grUser->setCell(1, 0, GetLocalText("TfrmPortalUser", "Cells10", true, "用户名称"));
}

void TfrmPortalUser::ShowUsers(const std::vector<PortalUser>& users)
{
    // Row 0 is the header, so n users take n + 1 rows; when there are users, the selection starts
    // on the first one.
    grUser->setRowCount(int(users.size()) + 1);
    for (std::size_t i = 0; i < users.size(); ++i) {
        grUser->setCell(0, int(i) + 1, users[i].code);
        grUser->setCell(1, int(i) + 1, users[i].name);
    }
    if (!users.empty())
        grUser->setRow(1);
}

std::optional<PortalUser> TfrmPortalUser::SelectedUser() const
{
    const int row = grUser->row();
    // An empty list leaves only the header row, so nothing is returned then; the same holds when
    // the selection is on the header.
    if (grUser->rowCount() < 2 || row < 1)
        return std::nullopt;
    return PortalUser{grUser->cell(0, row), grUser->cell(1, row)};
}

std::optional<PortalUser> PickPortalUser(const std::vector<PortalUser>& users, toolkit::Component* owner)
{
    auto* dialog = toolkit::Form::create<TfrmPortalUser>(owner);
    std::optional<PortalUser> picked;
    try {
        dialog->ShowUsers(users);
        if (dialog->showModal() == toolkit::ModalResult::Ok)
            picked = dialog->SelectedUser();
    } catch (...) {
        dialog->free();
        throw;
    }
    dialog->free();
    return picked;
}

} // namespace corvane::module
