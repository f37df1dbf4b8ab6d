#pragma once

#include "module/framework/kw_form.h"

#include <string>
#include <vector>

namespace corvane::toolkit {
class BitBtn;
class Memo;
class StringGrid;
} // namespace corvane::toolkit

namespace corvane::module {

class TfrmBaseGene;

/// The recipients of a job's completion notice, one a grid row: user code (column 0, with
/// the lookup as its edit button), name, mobile number, mail address, recipient type
/// (a drop-down list) and the three channels message, short message and mail (check
/// cells, "Y" or "N"). Recipients are system users, picked in the host's lookup window,
/// or, when the portal is on, users of the portal, fetched from its web service.
class TfrmNotify : public TKWForm {
public:
    explicit TfrmNotify(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// Keeps the one recipient type the portal setting allows, gives the grid its cell
    /// kinds and its translated column headers. `jobForm` answers the lookups.
    void Prepare(TfrmBaseGene& jobForm, const std::string& portalEnabled, const std::string& portalServiceUrl);
    /// Fills the grid from the recipients XML: one row per R element of Root, in document
    /// order, whatever its number; a text that is not XML leaves one empty row.
    void XmlToRecipients(const std::string& xml);
    /// The recipients XML of the rows that have a user code ("R" + the row number), or
    /// "N" when there is none.
    std::string RecipientsToXml() const;
    /// Fills the current row from the lookup (system users) or the portal's user list,
    /// while the current cell is in column 0 of a data row.
    void LookupRecipient();

    /// "Y": recipients are portal users.
    std::string PortalEnabled;
    std::string PortalServiceUrl;

    toolkit::StringGrid* grReceive = nullptr;
    toolkit::Memo* me04 = nullptr;
    toolkit::Memo* me01 = nullptr;
    toolkit::BitBtn* BitBtn1 = nullptr;
    toolkit::BitBtn* BitBtn2 = nullptr;

    void grReceiveEditButtonClick(toolkit::Component& sender, int col, int row);
    void grReceiveKeyDown(toolkit::Component& sender, int& key, toolkit::ShiftState shift);

private:
    /// The type lines still offered (me01's lines).
    std::vector<std::string> typeLines() const;
    /// The offered type line, for a recipient picked by a lookup.
    std::string typeLine() const;
    void setDataRows(int rows);
    void fitColumns();
    void lookupSystemUser(int row);
    void lookupPortalUser(int row);

    TfrmBaseGene* m_jobForm = nullptr;
};

/// Edits the recipients XML in a TfrmNotify for the job-options form (which answers its
/// lookups): the edited XML when the dialog closes with OK, else the XML as it was given.
std::string ShowNotifyDialog(TfrmBaseGene& owner, const std::string& xml, const std::string& portalEnabled,
                             const std::string& portalServiceUrl);

} // namespace corvane::module
