#pragma once

#include "module/framework/kw_dialog.h"
#include "module/options/portal_users.h"

#include <optional>
#include <vector>

namespace corvane::toolkit {
class BitBtn;
class StringGrid;
} // namespace corvane::toolkit

namespace corvane::module {

/// The portal's users, one a row (code and name), to pick one from.
class TfrmPortalUser : public TfrmKWDialog {
public:
    explicit TfrmPortalUser(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// One row per user below the header row.
    void ShowUsers(const std::vector<PortalUser>& users);
    /// The user of the selected row; none when the list is empty.
    std::optional<PortalUser> SelectedUser() const;

    toolkit::StringGrid* grUser = nullptr;
    toolkit::BitBtn* BitBtn1 = nullptr;
    toolkit::BitBtn* BitBtn2 = nullptr;

protected:
    void created() override;
};

/// Shows the users in a TfrmPortalUser over the owner form; the user of the selected row
/// when the dialog closes with OK, else none.
std::optional<PortalUser> PickPortalUser(const std::vector<PortalUser>& users, toolkit::Component* owner);

} // namespace corvane::module
