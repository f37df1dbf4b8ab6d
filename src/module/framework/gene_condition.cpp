/*
 * Implements the scheme dialog, which asks for a scheme name and edits one relative-date rule per
 * date condition of an owner form. Prepare fills the condition combo and the owner's
 * RelativeDateList in step, so a combo item index is also a list index. loadEntry parses the
 * selected entry into the editor rows, and RuleChanged writes the rows back as text through
 * storeEntry. m_loading keeps those writes from firing while rows are being filled. AskSchemeName
 * creates, runs and frees the dialog for one question.
 */
#include "module/framework/gene_condition.h"

#include "module/controls/bit_check_box.h"
#include "module/framework/base_gene.h"
#include "module/framework/control_access.h"
#include "platform/text.h"
#include "schedule/relative_date.h"

#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/spin_edit.h"

#include <exception>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

// The caption of a single date edit in the list: the option captions naming it, else its
// own caption, else the attached label pointing at it, else its name.
std::vector<std::string> captionsOf(TfrmBaseGene& form, const Variant& captions, Control& edit)
{
    std::vector<std::string> found;
    try {
        // captions is read as an array of [caption, edit name] pairs. Each pair whose second
        // element equals the edit's name contributes its first element, so one edit can appear
        // under several captions.
        for (std::int32_t i = captions.lowBound(); i <= captions.highBound(); ++i) {
            const Variant& pair = captions.at(i);
            if (pair.isArray() && pair.bounds(1).count() >= 2 && pair.at(pair.lowBound() + 1).toText() == edit.name())
                found.push_back(pair.at(pair.lowBound()).toText());
        }
    } catch (const std::exception&) {
    }
    if (!found.empty())
        return found;
    // The edit's own Caption is used only when that property is published.
    if (const auto* caption = toolkit::findProperty(edit, "Caption"))
        return {caption->text(edit)};
    // The first Label among the owner form's components whose focusControl is this edit supplies
    // the text.
    for (Component* c : form.components())
        if (auto* label = dynamic_cast<toolkit::Label*>(c); label && label->focusControl() == &edit)
            return {label->caption()};
    return {edit.name()};
}

} // namespace

TfrmGeneCondition::TfrmGeneCondition(Component* owner)
    : TKWForm(owner)
{
}

const toolkit::PropertyTable& TfrmGeneCondition::properties()
{
    static const toolkit::PropertyTable table =
        toolkit::PropertyTable::derive("TfrmGeneCondition", TKWForm::properties())
            .handler("cbodateconditionChange", &TfrmGeneCondition::cbodateconditionChange)
            .handler("RuleChanged", &TfrmGeneCondition::RuleChanged)
            .handler("SpinExit", &TfrmGeneCondition::SpinExit)
            .handler("btnOkClick", &TfrmGeneCondition::btnOkClick)
            .field("edConName", &TfrmGeneCondition::edConName)
            .field("gbDateFields", &TfrmGeneCondition::gbDateFields)
            .field("cbodatecondition", &TfrmGeneCondition::cbodatecondition)
            .field("pnSp", &TfrmGeneCondition::pnSp)
            .field("pnEdit", &TfrmGeneCondition::pnEdit)
            .field("btnOk", &TfrmGeneCondition::btnOk);
    return table;
}

TfrmGeneCondition::Row TfrmGeneCondition::row(const char* check, const char* offset, const char* unit,
                                              const char* operation, const char* days) const
{
    // Each slot is looked up by component name on the dialog; a name that is not found leaves that
    // slot nullptr.
    return {findComponent<TBitCheckBox>(check), findComponent<toolkit::SpinEdit>(offset),
            findComponent<toolkit::ComboBox>(unit), findComponent<toolkit::ComboBox>(operation),
            findComponent<toolkit::SpinEdit>(days)};
}

void TfrmGeneCondition::Prepare(TfrmBaseGene& form, const std::string& dateFields, int skip)
{
    m_form = &form;
    setCaption(form.caption());
    ReplaceScheme = false;
    // This is set while the combo and list are rebuilt, so storeEntry ignores any change events
    // fired meanwhile.
    m_loading = true;
    for (const char* list : {"cboSetDay_B1", "cboSetDay_B2", "cboSetDay_E1", "cboSetDay_E2", "cboSetDay1", "cboSetDay2"})
        if (auto* combo = findComponent<toolkit::ComboBox>(list))
            combo->setItemIndex(0);
    // The list and the combo are cleared together because item i of the combo must always name
    // entry i of the list.
    form.RelativeDateList.clear();
    cbodatecondition->items().clear();
    try {
        // The caption array is sized from OptionCount and never given a negative upper bound.
        // GetOptionCaptions receives the number of options beyond the base ones.
        Variant captions = Variant::array({{1, std::max(form.OptionCount, 0)}});
        form.GetOptionCaptions(captions, form.OptionCount - form.BaseOptionCount);
        std::vector<std::string> names = platform::split(dateFields, ',');
        // The trailing names are dropped; for example, "A,B,C,D,E,F" with skip 4 keeps A and B,
        // while a skip equal to or above the count keeps none.
        if (names.size() > static_cast<std::size_t>(skip))
            names.resize(names.size() - static_cast<std::size_t>(skip));
        else
            names.clear();
        for (const std::string& name : names) {
            // Names are trimmed before lookup, and names that are not controls of the owner form
            // add nothing.
            auto* control = dynamic_cast<Control*>(form.findComponent(std::string(platform::trimmed(name))));
            if (!control)
                continue;
            schedule::RelativeDateEntry entry;
            entry.name = control->name();
            // A selection panel gives one range entry under its Caption. An Edit gives one
            // single-date entry per caption found, so several combo items may share identical
            // entries. Other control kinds add nothing.
            if (isSelectPanel(*control)) {
                entry.range = true;
                cbodatecondition->items().add(toolkit::propertyText(*control, "Caption"));
                form.RelativeDateList.push_back(entry.text());
            } else if (dynamic_cast<toolkit::Edit*>(control)) {
                for (const std::string& caption : captionsOf(form, captions, *control)) {
                    cbodatecondition->items().add(caption);
                    form.RelativeDateList.push_back(entry.text());
                }
            }
        }
    } catch (const std::exception&) {
        // The group shows what was added.
    }
    m_loading = false;
    // The group box is disabled when no date condition qualified; otherwise the first item is
    // selected and shown.
    const bool any = cbodatecondition->items().count() > 0;
    gbDateFields->setEnabled(any);
    if (any) {
        cbodatecondition->setItemIndex(0);
        loadEntry();
    }
}

void TfrmGeneCondition::enableRow(const Row& r)
{
    if (!r.changes)
        return;
    // The check box decides whether offset, unit and operation are editable. Days is editable only
    // when the row is ticked and the operation is the first item; for example, a ticked row with
    // operation index 1 has days disabled.
    const bool on = r.changes->checked();
    for (Control* c : {static_cast<Control*>(r.offset), static_cast<Control*>(r.unit), static_cast<Control*>(r.operation)})
        if (c)
            c->setEnabled(on);
    if (r.days)
        r.days->setEnabled(on && r.operation && r.operation->itemIndex() == 0);
}

void TfrmGeneCondition::loadEntry()
{
    const int index = cbodatecondition->itemIndex();
    // Without an owner, or without a selection inside the list, nothing is shown.
    if (!m_form || index < 0 || index >= static_cast<int>(m_form->RelativeDateList.size()))
        return;
    try {
        const auto entry = schedule::RelativeDateEntry::parse(m_form->RelativeDateList[static_cast<std::size_t>(index)]);
        // An entry text that does not parse leaves the editor as it was.
        if (!entry)
            return;
        // The setters below can fire RuleChanged, which returns early while this is set instead of
        // storing half-filled rows.
        m_loading = true;
        auto fill = [&](const Row& r, const schedule::DateRule& rule) {
            r.changes->setChecked(rule.changes);
            r.offset->setValue(rule.offset);
            // A unit of "1" selects item 1 and anything else selects item 0. An operation of "2"
            // or "1" selects that index and anything else selects 0. storeEntry writes the index
            // back as a decimal, so these values round-trip.
            r.unit->setItemIndex(rule.unit == "1" ? 1 : 0);
            r.operation->setItemIndex(rule.operation == "2" ? 2 : rule.operation == "1" ? 1 : 0);
            r.days->setValue(rule.days);
            enableRow(r);
        };
        // Range entries use the begin (B) and end (E) rows on pnSp, and single dates use the one
        // row on pnEdit; only the matching panel is made visible.
        if (entry->range) {
            fill(row("spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"), entry->begin);
            fill(row("spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"), entry->end);
        } else {
            fill(row("edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2"), entry->begin);
        }
        pnSp->setVisible(entry->range);
        pnEdit->setVisible(!entry->range);
    } catch (const std::exception&) {
        // An entry that cannot be shown leaves the editor as it was.
    }
    m_loading = false;
}

void TfrmGeneCondition::storeEntry()
{
    const int index = cbodatecondition->itemIndex();
    if (m_loading || !m_form || index < 0 || index >= static_cast<int>(m_form->RelativeDateList.size()))
        return;
    std::string& text = m_form->RelativeDateList[static_cast<std::size_t>(index)];
    // The stored text is parsed again, so the parts the rows do not cover, such as the name and
    // the range flag, keep their parsed values.
    auto entry = schedule::RelativeDateEntry::parse(text);
    if (!entry)
        return;
    auto read = [](const Row& r) {
        schedule::DateRule rule;
        rule.changes = r.changes->checked();
        rule.offset = r.offset->value();
        // An item index of -1 (no selection) is stored as "0".
        rule.unit = std::to_string(std::max(r.unit->itemIndex(), 0));
        rule.operation = std::to_string(std::max(r.operation->itemIndex(), 0));
        rule.days = r.days->value();
        return rule;
    };
    if (entry->range) {
        entry->begin = read(row("spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"));
        entry->end = read(row("spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"));
    } else {
        entry->begin = read(row("edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2"));
    }
    text = entry->text();
}

void TfrmGeneCondition::cbodateconditionChange(Component&)
{
    loadEntry();
}

void TfrmGeneCondition::RuleChanged(Component&)
{
    if (m_loading)
        return;
    // All three rows are refreshed whichever panel is visible; rows without a check box are
    // skipped by enableRow.
    for (const Row& r : {row("spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"),
                         row("spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"),
                         row("edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2")})
        enableRow(r);
    storeEntry();
}

void TfrmGeneCondition::SpinExit(Component& sender)
{
    // A text that is no non-zero whole number reads 0.
    if (auto* spin = dynamic_cast<toolkit::SpinEdit*>(&sender)) {
        // The text is trimmed first so surrounding spaces do not make a number unreadable. For
        // example, "abc" or blank text becomes 0, while " 5 " stays as typed.
        const auto value = platform::parseDecimal(platform::trimmed(spin->text()));
        if (!value || *value == 0)
            spin->setValue(0);
    }
}

void TfrmGeneCondition::btnOkClick(Component&)
{
    const std::string name = edConName->text();
    // A name of only spaces counts as empty, although the untrimmed text is what gets checked and
    // returned.
    if (platform::trimmed(name).empty()) {
        ShowMessageBox(GetLocalText("TfrmGeneCondition", "sEmptyProjName", true, "方案名不可空白!"),
                       toolkit::MsgDlgType::Error, {toolkit::MsgDlgBtn::OK});
        edConName->setFocus();
        return;
    }
    // The name is checked for existence together with the owner form's UserID and ProgramCode.
    const auto existing =
        m_form->ValidateTableValue("GENES", "01", Variant::arrayOf({name, m_form->UserID, m_form->ProgramCode}), false);
    if (existing.found) {
        const int answer = ShowMessageBox(
            GetLocalText("TfrmGeneCondition", "sReplaceProj", true, "此方案名已存在！是否将原来的方案替换为此方案?"),
            toolkit::MsgDlgType::Confirmation, {toolkit::MsgDlgBtn::OK, toolkit::MsgDlgBtn::Cancel});
        // Anything but OK keeps the dialog open with focus back on the name.
        if (answer != toolkit::ModalResult::Ok) {
            edConName->setFocus();
            return;
        }
        // This is set only after confirmation; Prepare resets it to false.
        ReplaceScheme = true;
    }
    setModalResult(toolkit::ModalResult::Ok);
}

void TfrmGeneCondition::keyPress(char16_t& key)
{
    TKWForm::keyPress(key);
    Control* focused = activeControl();
    // Buttons keep Enter as a click. For any other focused control the key is zeroed, which
    // consumes it, and focus moves to the next control.
    if (key != u'\r' || !focused || dynamic_cast<toolkit::Button*>(focused))
        return;
    key = 0;
    selectNext(focused, true, true);
}

Variant AskSchemeName(const std::string& dateFields, TfrmBaseGene& form, int skip)
{
    // Its own form: its resource binds its handlers; freed here whatever happens.
    auto* dialog = toolkit::Form::create<TfrmGeneCondition>();
    // This stays the result when the dialog is cancelled or closed without OK.
    Variant answer = Variant::arrayOf({"", "", ""});
    try {
        dialog->Prepare(form, dateFields, skip);
        if (dialog->showModal() == toolkit::ModalResult::Ok)
            answer = Variant::arrayOf({dialog->edConName->text(), dateFields, dialog->ReplaceScheme});
    } catch (...) {
        dialog->free();
        throw;
    }
    dialog->free();
    return answer;
}

} // namespace corvane::module
