#pragma once

#include "module/framework/kw_form.h"

#include <corvane/variant.h>

#include <string>

namespace corvane::toolkit {
class Button;
class Control;
class ComboBox;
class Edit;
class GroupBox;
class Panel;
class SpinEdit;
} // namespace corvane::toolkit

namespace corvane::module {

class TBitCheckBox;
class TfrmBaseGene;

/// The scheme dialog: the new scheme's name, and for each date condition of the owner
/// form a relative-date rule (how the stored date moves), kept in the owner's
/// RelativeDateList. A name that exists already is replaced only when the user agrees.
class TfrmGeneCondition : public TKWForm {
public:
    explicit TfrmGeneCondition(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// Fills the date-condition list from the owner's date fields, all but the last
    /// `skip` names (the framework's own dates), with fresh, unticked entries.
    void Prepare(TfrmBaseGene& form, const std::string& dateFields, int skip);

    bool ReplaceScheme = false;

    void cbodateconditionChange(toolkit::Component& sender);
    void RuleChanged(toolkit::Component& sender);
    void SpinExit(toolkit::Component& sender);
    void btnOkClick(toolkit::Component& sender);

    toolkit::Edit* edConName = nullptr;
    toolkit::GroupBox* gbDateFields = nullptr;
    toolkit::ComboBox* cbodatecondition = nullptr;
    toolkit::Panel* pnSp = nullptr;
    toolkit::Panel* pnEdit = nullptr;
    toolkit::Button* btnOk = nullptr;

protected:
    /// Enter moves to the next control (a button still takes it as a click).
    void keyPress(char16_t& key) override;

private:
    // One editor row: the check box, offset, unit, operation and days.
    struct Row {
        TBitCheckBox* changes = nullptr;
        toolkit::SpinEdit* offset = nullptr;
        toolkit::ComboBox* unit = nullptr;
        toolkit::ComboBox* operation = nullptr;
        toolkit::SpinEdit* days = nullptr;
    };
    Row row(const char* check, const char* offset, const char* unit, const char* operation, const char* days) const;
    void enableRow(const Row& r);
    void loadEntry();
    void storeEntry();

    TfrmBaseGene* m_form = nullptr;
    bool m_loading = false;
};

/// Asks for a scheme name with the dialog (made for this one question, then freed):
/// [name as typed, the date-field list, replace flag], or ["", "", ""] when cancelled.
Variant AskSchemeName(const std::string& dateFields, TfrmBaseGene& form, int skip = 4);

} // namespace corvane::module
