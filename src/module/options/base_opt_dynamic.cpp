// The dynamic date fields of a periodic job: one relative-date entry per date condition,
// edited on the periodic page, and the array a submission sends with the condition's
// index after each entry.
#include "module/options/base_opt.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/kw_spin_edit.h"
#include "module/controls/select_panel.h"
#include "module/framework/control_access.h"
#include "platform/text.h"
#include "schedule/relative_date.h"

#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/group_box.h"
#include "toolkit/panel.h"
#include "toolkit/property_table.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

// A fresh rule as the editor row stands: unticked, numbers 0, the lists where they are.
schedule::DateRule untickedRule(toolkit::ComboBox* unit, toolkit::ComboBox* operation)
{
    schedule::DateRule rule;
    rule.unit = std::to_string(unit ? std::max(unit->itemIndex(), 0) : 0);
    rule.operation = std::to_string(operation ? std::max(operation->itemIndex(), 0) : 0);
    return rule;
}

// The indexes of the option caption entries [caption, control name] that name the control.
std::vector<std::int32_t> captionIndexesOf(const Variant& captions, const std::string& name)
{
    std::vector<std::int32_t> indexes;
    for (std::int32_t i = captions.lowBound(); i <= captions.highBound(); ++i) {
        const Variant& pair = captions.at(i);
        if (pair.isArray() && pair.bounds(1).count() >= 2 && scalarText(pair.at(pair.lowBound() + 1)) == name)
            indexes.push_back(i);
    }
    return indexes;
}

int spinNumber(const TKwSpinEdit* spin)
{
    if (!spin)
        return 0;
    return static_cast<int>(platform::parseInteger(platform::trimmed(spin->text())).value_or(0));
}

} // namespace

void TfrmBaseOpt::listDynamicFields()
{
    // DynamicFields and the condition list are kept parallel, so that item i of cbocondition
    // addresses entry i. Both are cleared before either is filled. Without a condition list the
    // fields stay empty.
    DynamicFields.clear();
    if (!cbocondition)
        return;
    cbocondition->items().clear();
    // The caption array runs from 1 to OptionCount. A negative OptionCount gives the empty range
    // 1..0, so captionIndexesOf finds nothing.
    Variant captions = Variant::array({{1, std::max(OptionCount, 0)}});
    GetOptionCaptions(captions, OptionCount - BaseOptionCount);

    // Looks the control up by its trimmed name and skips names that match no control. A select
    // panel gives one range entry with begin and end rules, listed under its Caption property. An
    // edit gives one single-date entry per option caption that names it, so an edit with no
    // caption adds nothing and an edit named by two captions adds two identical entries.
    const auto add = [&](const std::string& name, const std::string& valueType) {
        auto* control = dynamic_cast<Control*>(findComponent(std::string(platform::trimmed(name))));
        if (!control)
            return;
        schedule::RelativeDateEntry entry;
        entry.name = control->name();
        entry.valueType = valueType;
        if (isSelectPanel(*control)) {
            entry.range = true;
            entry.begin = untickedRule(cboDay_B1, cboDay_B2);
            entry.end = untickedRule(cboDay_E1, cboDay_E2);
            cbocondition->items().add(toolkit::propertyText(*control, "Caption"));
            DynamicFields.push_back(entry.text());
        } else if (dynamic_cast<toolkit::Edit*>(control)) {
            entry.begin = untickedRule(cboDay1, cboDay2);
            for (const std::int32_t i : captionIndexesOf(captions, entry.name)) {
                cbocondition->items().add(scalarText(captions.at(i).at(captions.at(i).lowBound())));
                DynamicFields.push_back(entry.text());
            }
        }
    };
    // The last four date fields are the framework's own: the run date, the cycle's start
    // and end, the print date.
    std::vector<std::string> dates = platform::split(DateFields(), ',');
    // Drops the last four names, and all of them when there are four or fewer. For example,
    // "A,B,C,D,E,F" keeps A and B.
    dates.resize(dates.size() > 4 ? dates.size() - 4 : 0);
    for (const std::string& name : dates)
        add(name, "D");
    if (!YearMonthFields().empty())
        for (const std::string& name : platform::split(YearMonthFields(), ',')) {
            // For year-month fields, both unit lists (range begin and single date) are put on item
            // 1 before the entry is made. untickedRule reads that position, so the new entry's
            // unit is stored as "1".
            for (toolkit::ComboBox* unit : {cboDay_B1, cboDay1})
                if (unit)
                    unit->setItemIndex(1);
            add(name, "M");
        }

    // With no qualifying field the group is disabled. Otherwise the first condition is selected
    // and pushed into the editor by calling cboconditionChange directly.
    const bool any = cbocondition->items().count() > 0;
    if (gbDynamicFields)
        gbDynamicFields->setEnabled(any);
    if (any) {
        cbocondition->setItemIndex(0);
        cboconditionChange(*cbocondition);
    }
}

std::string TfrmBaseOpt::editedValueType() const
{
    // Falls back to "D" in three cases: nothing is selected, the index lies outside DynamicFields,
    // or the entry text does not parse. An unknown field is therefore handled as a plain date.
    const int index = cbocondition ? cbocondition->itemIndex() : -1;
    if (index < 0 || index >= static_cast<int>(DynamicFields.size()))
        return "D";
    const auto entry = schedule::RelativeDateEntry::parse(DynamicFields[static_cast<std::size_t>(index)]);
    return entry ? entry->valueType : "D";
}

void TfrmBaseOpt::enableRuleRow(const RuleRow& row, bool endOfRange)
{
    // The row's tick box drives every other control in it; a row without one is left as it is.
    if (!row.changes)
        return;
    const bool on = row.changes->checked();
    if (editedValueType() == "M") {
        // A year and month moves by whole months only.
        if (row.offset)
            row.offset->setEnabled(on);
        // Unit, operation and days are disabled whether or not the row is ticked; only the offset
        // follows the tick.
        for (Control* c : {static_cast<Control*>(row.unit), static_cast<Control*>(row.operation), static_cast<Control*>(row.days)})
            if (c)
                c->setEnabled(false);
        // Only a range's end row is forced to unit item 1. When cboconditionChange loads a row, it
        // sets the unit from the stored rule right after this call, so there the stored value
        // wins.
        if (endOfRange && row.unit)
            row.unit->setItemIndex(1);
        return;
    }
    for (Control* c : {static_cast<Control*>(row.offset), static_cast<Control*>(row.unit), static_cast<Control*>(row.operation)})
        if (c)
            c->setEnabled(on);
    // For dates, offset, unit and operation follow the tick, and the days field is left to
    // enableAmount because it also depends on the operation.
    enableAmount(row);
}

void TfrmBaseOpt::enableAmount(const RuleRow& row)
{
    // Days count only for "add or subtract", and only in a ticked row of dates.
    if (row.days)
        row.days->setEnabled(row.changes && row.changes->checked() && editedValueType() == "D" && row.operation
                             && row.operation->itemIndex() == 0);
}

void TfrmBaseOpt::cboconditionChange(Component&)
{
    // Pushing stored values into the editor is not an edit. With the flag false, the combo and
    // change handlers gated on it do not write back while values load. DynamicFieldEnter sets it
    // again.
    EditingDynamicField = false;
    try {
        const int index = cbocondition ? cbocondition->itemIndex() : -1;
        if (index < 0 || index >= static_cast<int>(DynamicFields.size()) || !pnSp || !pnEdit)
            return;
        const auto entry = schedule::RelativeDateEntry::parse(DynamicFields[static_cast<std::size_t>(index)]);
        if (!entry)
            return;
        // Order matters here. The tick is set and the row enabled first, then the values. The unit
        // maps "1" to item 1 and anything else to item 0. The operation maps "1" and "2" to items
        // 1 and 2, and anything else to 0. enableAmount runs again once the operation is set,
        // since the days field depends on it.
        const auto load = [&](const RuleRow& row, const schedule::DateRule& rule, bool endOfRange) {
            row.changes->setChecked(rule.changes);
            enableRuleRow(row, endOfRange);
            row.offset->setText(std::to_string(rule.offset));
            row.unit->setItemIndex(rule.unit == "1" ? 1 : 0);
            row.operation->setItemIndex(rule.operation == "2" ? 2 : rule.operation == "1" ? 1 : 0);
            enableAmount(row);
            row.days->setText(std::to_string(rule.days));
        };
        // A range entry shows pnSp with its begin and end rows; a single date shows pnEdit with
        // one row.
        pnSp->setVisible(entry->range);
        if (entry->range) {
            load(beginRow(), entry->begin, false);
            load(endRow(), entry->end, true);
        } else {
            load(dateRow(), entry->begin, false);
        }
        pnEdit->setVisible(!pnSp->visible());
        // Writing back at once stores the entry as the editor now shows it. This normalises
        // unknown unit or operation values to item 0 and drops the condition index.
        StoreDynamicField();
    } catch (const std::exception&) {
        // The editor keeps what it showed.
    }
}

void TfrmBaseOpt::StoreDynamicField()
{
    const int index = cbocondition ? cbocondition->itemIndex() : -1;
    if (index < 0 || index >= static_cast<int>(DynamicFields.size()) || !pnSp)
        return;
    // A reference into DynamicFields, so the entry is rewritten in place. The name, value type and
    // range kind come from the parsed text; only the rules are replaced.
    std::string& text = DynamicFields[static_cast<std::size_t>(index)];
    auto entry = schedule::RelativeDateEntry::parse(text);
    if (!entry)
        return;
    const auto read = [](const RuleRow& row) {
        schedule::DateRule rule;
        rule.changes = row.changes && row.changes->checked();
        rule.offset = spinNumber(row.offset);
        // A list with no selection (item index -1) is stored as "0", so the text always names a
        // list position.
        rule.unit = std::to_string(row.unit ? std::max(row.unit->itemIndex(), 0) : 0);
        rule.operation = std::to_string(row.operation ? std::max(row.operation->itemIndex(), 0) : 0);
        rule.days = spinNumber(row.days);
        return rule;
    };
    if (entry->range) {
        entry->begin = read(beginRow());
        entry->end = read(endRow());
    } else {
        entry->begin = read(dateRow());
    }
    // The stored text carries no condition index; dynamicFieldArray appends one when the job is
    // submitted.
    entry->conditionIndex.reset();
    text = entry->text();
    if (pnEdit)
        pnEdit->setVisible(!pnSp->visible());
}

void TfrmBaseOpt::spChangeDate_BClick(Component&)
{
    // Ticking a row re-enables its controls and is stored at once, whatever EditingDynamicField
    // says; the same holds for the end and single-date rows below.
    enableRuleRow(beginRow(), false);
    StoreDynamicField();
}

void TfrmBaseOpt::spChangeDate_EClick(Component&)
{
    enableRuleRow(endRow(), true);
    StoreDynamicField();
}

void TfrmBaseOpt::edChangeDateClick(Component&)
{
    enableRuleRow(dateRow(), false);
    StoreDynamicField();
}

void TfrmBaseOpt::cboDay_B2Change(Component&)
{
    // A change of operation may enable or disable the days field. It is written back only while a
    // field is being edited, not while cboconditionChange loads values.
    enableAmount(beginRow());
    if (EditingDynamicField)
        StoreDynamicField();
}

void TfrmBaseOpt::cboDay_E2Change(Component&)
{
    enableAmount(endRow());
    if (EditingDynamicField)
        StoreDynamicField();
}

void TfrmBaseOpt::cboDay2Change(Component&)
{
    enableAmount(dateRow());
    if (EditingDynamicField)
        StoreDynamicField();
}

void TfrmBaseOpt::DynamicFieldEnter(Component&)
{
    // Entering a dynamic-field control opens editing, so later changes are stored.
    // cboconditionChange and InitPeriodPage close it again.
    EditingDynamicField = true;
}

void TfrmBaseOpt::DynamicFieldChange(Component&)
{
    if (EditingDynamicField)
        StoreDynamicField();
}

Variant TfrmBaseOpt::dynamicFieldArray(const Variant& captions) const
{
    const auto count = static_cast<std::int32_t>(DynamicFields.size());
    // Element 0 holds the entry count and the entries follow at 1..count, so the array runs from 0
    // to count.
    Variant dynamic = Variant::array({{0, count}});
    dynamic.at(0) = Variant(count);
    // An edit named by several option captions has one entry per caption, in caption
    // order: its k-th entry moves the k-th of those conditions.
    std::map<std::string, std::size_t> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string entry = DynamicFields[static_cast<std::size_t>(i)];
        const auto parsed = schedule::RelativeDateEntry::parse(entry);
        const std::string name = parsed ? parsed->name : std::string();
        const std::vector<std::int32_t> matches = captionIndexesOf(captions, name);
        // Counts the earlier entries with the same name. When an edit matches captions 3 and 7,
        // its first entry gets 3 and its second gets 7. An occurrence past the last match falls
        // back to the first match, so a third such entry would also get 3.
        const std::size_t occurrence = seen[name]++;
        // Names matching no caption, as select panels and unparsable entries do, are sent with no
        // index suffix.
        if (!matches.empty())
            entry += "\x03" + std::to_string(matches[occurrence < matches.size() ? occurrence : 0]);
        dynamic.at(i + 1) = Variant(entry);
    }
    return dynamic;
}

} // namespace corvane::module
