#pragma once

#include "module/options/base_opt.h"

#include <corvane/variant.h>

#include <cstdint>
#include <string>

namespace corvane::toolkit {
class BitBtn;
class ComboBox;
class Edit;
class GroupBox;
} // namespace corvane::toolkit

namespace corvane::module {

class TBitCheckBox;
class TDBLabel;
class TF2Button;

/// The report layer of the condition-form chain, the direct base of every report form.
/// It adds to the system-options page what the run produces (report file, HTML, direct
/// print), the date style of the printed dates, and a note (page footer) and a sign-in
/// block, each with a number looked up in the table of texts; it appends these options to
/// the caption, value and environment arrays. The bottom panel gains the direct query,
/// design and web report buttons.
class TfrmBaseRpt : public TfrmBaseOpt {
public:
    explicit TfrmBaseRpt(toolkit::Component* owner = nullptr);
    ~TfrmBaseRpt() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// Bit 1 report file (chkView), bit 2 HTML (chkHTML), bit 4 direct print
    /// (chkDirectPrint); never 0.
    std::uint8_t OutputKinds = 1;
    /// The report's extension name; nothing in this module sets it, so it stays empty.
    std::string ExtName;
    /// The text of edNoteID or edSignInID when it received the focus.
    std::string EnteredID;

    // Overrides of the chain ---------------------------------------------------------------
    void ArrangeSystemPage() override;
    void InitProgramInfo() override;
    /// Loads the program's note and sign-in defaults, trims the date styles the company
    /// does not use, then applies the report buttons' rules (whatever the inherited
    /// result).
    bool InitWithParams(const Variant& params) override;
    /// The note and sign-in lookups; any other control goes to the inherited handling.
    void OpenLookup(int key, toolkit::Control* control) override;
    bool GetOptionCaptions(Variant& captions, int offset) override;
    bool GetOptionValues(Variant& values, int offset) override;
    bool GetEnvValues(Variant& environment, int count) override;
    /// Adds the note and sign-in controls (edits ".text", check boxes ".checked").
    void ListStoredControls() override;
    /// 3 presses btnDesign, 4 presses btnQuery, any other presses nothing; the form is
    /// closed in every case.
    bool ExecuteHostCommand(int mode) override;
    /// The periodic toggle, then the report buttons' rules for the new mode.
    void btnPeriodClick(toolkit::Component& sender) override;
    /// Finds the program's server module in the server package folders (brought up to date
    /// by the new-file check), loads it and runs it with the run array of the arguments;
    /// the module's last message is recorded. True when its run returned normally.
    bool RunServerModule(const std::string& jobNumber, const std::string& programCode, const std::string& reportKey,
                         int runMode, const Variant& values, const std::string& dbName,
                         const std::string& programType, const std::string& serverClassName,
                         const std::string& userID, const std::string& companyID, const std::string& extName) override;

    // Operations of its own ---------------------------------------------------------------
    /// The report key of a job number: its first eight characters and "0001".
    static std::string ReportKey(const std::string& jobNumber);
    /// The report page of the web report site at `siteAddress` (no trailing slash): the
    /// page "/Server/ReportView.aspx" with the user, company, database, culture, report,
    /// MainTable of the job number and the SendKey ("YYYYMMDDHHMMSS"), each value
    /// percent-encoded.
    std::string webReportAddress(const std::string& siteAddress, const std::string& jobNumber,
                                 const std::string& sendKey) const;

    /// The program's default note and sign-in blocks (table "CMSMT"); a block whose
    /// lookup is switched off there becomes read-only.
    void NoteDefaults();
    /// True when the number is empty or names a note text (which then fills the block);
    /// with `warn`, an unknown number is reported and false returned.
    bool CheckNoteID(const std::string& number, bool warn);
    /// The same for the sign-in block.
    bool CheckSignInID(const std::string& number, bool warn);

    // Controls of the system-options page ------------------------------------------------
    TDBLabel* lblDateType = nullptr;
    toolkit::ComboBox* cboDateType = nullptr;
    toolkit::GroupBox* grpGenType = nullptr;
    TBitCheckBox* chkView = nullptr;
    TBitCheckBox* chkHTML = nullptr;
    TBitCheckBox* chkDirectPrint = nullptr;

    toolkit::GroupBox* grpNote = nullptr;
    TDBLabel* lblNoteID = nullptr;
    toolkit::Edit* edNoteID = nullptr;
    TF2Button* btnNote = nullptr;
    TDBLabel* lblNote1 = nullptr;
    TDBLabel* lblNote2 = nullptr;
    TDBLabel* lblNote3 = nullptr;
    toolkit::Edit* edNote1 = nullptr;
    toolkit::Edit* edNote2 = nullptr;
    toolkit::Edit* edNote3 = nullptr;
    TBitCheckBox* chkNoteEPPrint = nullptr;

    toolkit::GroupBox* grpSignIn = nullptr;
    TDBLabel* lblSignInID = nullptr;
    toolkit::Edit* edSignInID = nullptr;
    TF2Button* btnSignIn = nullptr;
    TDBLabel* lblSignIn1 = nullptr;
    TDBLabel* lblSignIn2 = nullptr;
    TDBLabel* lblSignIn3 = nullptr;
    toolkit::Edit* edSignIn1 = nullptr;
    toolkit::Edit* edSignIn2 = nullptr;
    toolkit::Edit* edSignIn3 = nullptr;
    TBitCheckBox* chkSignInEPPrint = nullptr;

    // The bottom panel -------------------------------------------------------------------
    toolkit::BitBtn* btnQuery = nullptr;
    toolkit::BitBtn* btnDesign = nullptr;
    toolkit::BitBtn* btnWebDesign = nullptr;

    // Handlers named in the form's resource ---------------------------------------------
    void FormShow(toolkit::Component& sender);
    /// Runs the report at once on this workstation (registering the run first when the
    /// program asks for it) and shows the module's messages.
    virtual void btnQueryClick(toolkit::Component& sender);
    /// Registers the run, runs it here, records its outcome and opens the report through
    /// the local queue manager.
    virtual void btnDesignClick(toolkit::Component& sender);
    /// Registers the run, has the server module prepare its web data (report type "CR")
    /// and opens its page of the web report site in a browser window.
    virtual void btnWebDesignClick(toolkit::Component& sender);
    /// All three output boxes.
    void chkViewClick(toolkit::Component& sender);
    /// Both number edits.
    void edNoteIDEnter(toolkit::Component& sender);
    void edNoteIDExit(toolkit::Component& sender);
    void edSignInIDExit(toolkit::Component& sender);

    /// Read-only view published for hosts and tools that reach the form by property name.
    int outputKinds() const { return OutputKinds; }

protected:
    void created() override;

private:
    /// The text block of a note ("1") or sign-in ("2") number.
    struct TextBlock {
        toolkit::Edit* number;
        toolkit::Edit* lines[3];
        TF2Button* lookup;
    };
    TextBlock noteBlock() const;
    TextBlock signInBlock() const;
    bool checkTextNumber(const TextBlock& block, const char* kind, const char* nameMessage, const std::string& number,
                         bool warn);
    void lookupTextNumber(const TextBlock& block, const char* kind);
    /// Query and design need the server in this process; the program may forbid query.
    void applyButtonRules();
    /// The server module file of the program: found in the package folders and brought up
    /// to date, or fetched into the "S_PKG" folder; "" when there is none.
    std::string findServerModule(const std::string& programCode);
    /// The failure's text and the recorded messages, as an error box.
    void showFailedReason();
    /// What the design and web runs share, once the conditions are collected: the run is
    /// registered (job number "ERROR" when that fails, reported), run here by the server
    /// module as `ProgramType` says, and its outcome recorded with the server. False
    /// (after showing why) when the module's run raised, or with `mustPrepare` did not end
    /// normally: nothing is recorded then.
    bool registerAndPrepare(std::string& jobNumber, bool mustPrepare);
    /// The browser window on the address, or the desktop's handler for it.
    void openWebPage(const std::string& address);
    void applyProgramRule();
    void loadButtonGlyphs();
};

} // namespace corvane::module
