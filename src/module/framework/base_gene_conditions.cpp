// The condition arrays every run carries, and the scheme texts that store and restore
// the state of the form's controls.
#include "module/framework/base_gene.h"

#include "module/framework/control_access.h"
#include "schedule/relative_date.h"
#include "module/controls/select_panel.h"

#include "toolkit/combo_box.h"
#include "toolkit/label.h"
#include "toolkit/mask_edit.h"
#include "platform/text.h"

#include <corvane/datetime.h>

#include <charconv>
#include <exception>
#include <sstream>

namespace corvane::module {

using toolkit::Control;
using toolkit::PropertyKind;

namespace {

// A double as the default decimal notation writes it: shortest text that reads back.
std::string floatText(double value)
{
    // std::to_chars with no format argument writes the shortest text that reads back as the same
    // double. For example, 0.1 gives "0.1" and not a long expansion. The text ends at result.ptr,
    // so no terminator is needed.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Throws VariantError when platform::parseInteger gives no value. LoadScheme catches it and
// returns false.
std::int64_t strictInteger(const std::string& text)
{
    const auto value = platform::parseInteger(text);
    if (!value)
        throw VariantError("'" + text + "' is not an integer");
    return *value;
}

// The whole trimmed text must parse, so "1.5x" or an empty text throws VariantError. A partial
// read is never accepted.
double strictFloat(const std::string& text)
{
    const std::string trimmed = std::string(platform::trimmed(text));
    double value = 0;
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || result.ec != std::errc() || result.ptr != trimmed.data() + trimmed.size())
        throw VariantError("'" + text + "' is not a number");
    return value;
}

// The next ";"-entry of a property list and the next CR LF line of a value list.
std::string takeEntry(std::string& list)
{
    // Takes the text up to the first ';' and drops it together with the ';'. If no ';' is left,
    // the whole rest is taken and the list becomes empty. Example: "a.Text; b.Checked" gives
    // "a.Text" and leaves " b.Checked".
    const std::size_t end = list.find(';');
    std::string entry = list.substr(0, end);
    list.erase(0, end == std::string::npos ? list.size() : end + 1);
    return std::string(platform::trimmed(entry));
}

std::string takeLine(std::string& lines)
{
    // Lines are split on CR LF only, and the line is returned untrimmed. A last line without CR LF
    // is taken whole.
    const std::size_t end = lines.find("\r\n");
    std::string line = lines.substr(0, end);
    lines.erase(0, end == std::string::npos ? lines.size() : end + 2);
    return line;
}

// Returns the field at a 1-based index, with fields split by '\x03'. For "a\x03b\x03c", index 2
// gives "b" and index 4 gives an empty text. Inside the loop, start steps past each separator.
std::string field(const std::string& text, int index)
{
    std::size_t start = 0;
    for (int i = 1; i < index; ++i) {
        start = text.find('\x03', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // For the last field find returns npos, and substr clamps the length to the end of the text.
    return text.substr(start, text.find('\x03', start) - start);
}

} // namespace

// An array passes only when it is one-dimensional, its high bound equals expected, and no element
// is blank. A value that is not an array counts as high bound -1, so it always fails the bound
// check.
bool TfrmBaseGene::checkArray(const Variant& array, int expected, const std::string& labelKey,
                              const std::string& labelDefault)
{
    const std::string label = localText(labelKey, labelDefault);
    const std::int32_t high = array.isArray() && array.dimensions() == 1 ? array.highBound() : -1;
    if (high != expected) {
        // The message carries the label, the expected count and the high bound that was found.
        ReportMessage("W;000002;" + label + ";" + std::to_string(expected) + ";" + std::to_string(high));
        return false;
    }
    for (std::int32_t i = array.lowBound(); i <= high; ++i)
        if (array.at(i).isBlank()) {
            // The message names the index of the first blank element.
            ReportMessage("W;000003;" + label + ";" + std::to_string(expected) + ";" + std::to_string(i));
            return false;
        }
    return true;
}

// Conditions is assigned only when every getter succeeds and every array passes checkArray;
// otherwise it keeps its previous value. Run without options is allowed only when AutoRun is set.
bool TfrmBaseGene::CollectConditions()
{
    if (EnvCount < 1 || (OptionCount < 1 && !AutoRun)) {
        ReportMessage("I;000003;");
        return false;
    }
    Variant environment = Variant::array({{1, EnvCount}});
    Variant captions = Variant::array({{1, std::max(OptionCount, 0)}});
    Variant values = Variant::array({{1, std::max(OptionCount, 0)}});
    // Every slot starts as null, so a slot that no getter fills is seen as blank by checkArray.
    for (Variant* array : {&environment, &captions, &values})
        for (std::int32_t i = array->lowBound(); i <= array->highBound(); ++i)
            array->at(i) = Variant::null();

    // The offset passed is OptionCount - BaseOptionCount, and the base getters write at offset +
    // BaseOptionCount, which is slot OptionCount. For example, with OptionCount 5 and
    // BaseOptionCount 1 the offset is 4 and slot 5 is written.
    if (!GetOptionCaptions(captions, OptionCount - BaseOptionCount)
        || !checkArray(captions, OptionCount, "sOption", "选择条件文字"))
        return false;
    if (!GetOptionValues(values, OptionCount - BaseOptionCount)
        || !checkArray(values, OptionCount, "sOptionInf", "选择条件信息"))
        return false;
    if (!GetEnvValues(environment, EnvCount) || !checkArray(environment, EnvCount, "sEnvSetting", "环境设置"))
        return false;
    // Conditions holds three elements in this order: the environment array, then the captions and
    // values each passed through toDB.
    Conditions = Variant::arrayOf({environment, toDB(captions), toDB(values)});
    return true;
}

bool TfrmBaseGene::GetOptionCaptions(Variant& captions, int offset)
{
    try {
        DirectQuery = true;
        // The caption slot holds a pair made of the label text and the name of the date control.
        // DirectQuery is set before the slot is written.
        captions.at(offset + BaseOptionCount) = Variant::arrayOf({lblToday ? lblToday->caption() : "", "edPrintDate"});
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;" + GetMessageText("I", "000011"));
        return false;
    }
}

bool TfrmBaseGene::GetOptionValues(Variant& values, int offset)
{
    try {
        const std::string text = std::string(platform::trimmed(edPrintDate ? edPrintDate->text() : ""));
        const std::string separator = DateSeparator();
        std::string value;
        // A date text that starts or ends with the separator is left as an empty value. With "/"
        // as the separator, "/05/01" stores "".
        if (!text.empty() && !(text.compare(0, separator.size(), separator) == 0)
            && !(text.size() >= separator.size() && text.compare(text.size() - separator.size(), separator.size(), separator) == 0))
            value = ToStorageDate(text);
        values.at(offset + BaseOptionCount) = Variant(value);
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;");
        return false;
    }
}

// Slots 1 to 9 are fixed and the count argument is not used. When EnvCount is above 9, the higher
// slots stay null from CollectConditions, and checkArray rejects them.
bool TfrmBaseGene::GetEnvValues(Variant& environment, int)
{
    const double day = currentDateTime();
    environment.at(1) = Variant(platform::uppered(ProgramCode));
    environment.at(2) = Variant(EnvCount);
    environment.at(3) = Variant(OptionCount);
    environment.at(4) = Variant(CompanyID);
    environment.at(5) = Variant(UserID);
    environment.at(6) = Variant(DbName);
    environment.at(7) = Variant::dateTime(day);
    environment.at(8) = Variant(ServerClassName);
    environment.at(9) = Variant(platform::uppered(ProgramType));
    return true;
}

// Scheme texts --------------------------------------------------------------------------------

std::string TfrmBaseGene::SchemeValueOf(const std::string& controlName, const std::string& propertyName)
{
    // A name that does not resolve to a Control gives an empty text.
    auto* control = dynamic_cast<Control*>(findComponent(controlName));
    if (!control)
        return {};
    // A date condition with a rule of the scheme dialog stores its moved date.
    if (inListText(m_dateFields, control->name())) {
        // The moved date wins over every other form. For a select panel it gets the "sp_Range"
        // marker as its first '\x03' field, which LoadScheme tests.
        if (const auto moved = SaveValueOfDateField(*control, RelativeDateList))
            return isSelectPanel(*control) ? "sp_Range\x03" + *moved : *moved;
    }
    if (isSelectPanel(*control)) {
        const std::string save = toolkit::propertyText(*control, "spSaveValue");
        // A range-mode date panel stores "sp_Range", the begin date and the final date as three
        // '\x03' fields, each in storage form. Any other panel stores its spSaveValue text.
        if (panelRangeMode(*control) && inListText(m_dateFields, control->name())) {
            Control* begin = panelPart(*control, "BeginEdit");
            Control* final = panelPart(*control, "FinalEdit");
            return std::string("sp_Range\x03") + ToStorageDate(begin ? controlText(*begin).value_or("") : "") + "\x03"
                   + ToStorageDate(final ? controlText(*final).value_or("") : "");
        }
        return save;
    }
    const toolkit::PropertyInfo* property = toolkit::findProperty(*control, propertyName);
    if (!property) {
        // A combo box named with a property it lacks stores its item index. LoadScheme reads that
        // index back with strictInteger.
        if (auto* combo = dynamic_cast<toolkit::ComboBox*>(control))
            return std::to_string(combo->itemIndex());
        return {};
    }
    switch (property->kind()) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
    case PropertyKind::Set:
        // Integer, char and set properties are stored as their ordinal number.
        return std::to_string(property->ordinal(*control));
    case PropertyKind::Enumeration:
        return property->text(*control);
    case PropertyKind::Float:
        return floatText(property->floatValue(*control));
    case PropertyKind::String:
    case PropertyKind::WideString: {
        const std::string text = property->text(*control);
        // String properties of listed date or year-month controls are stored in storage form, so
        // the text does not depend on the display format.
        if (inListText(m_dateFields, control->name()))
            return ToStorageDate(text);
        if (inListText(m_yearMonthFields, control->name()))
            return ToStorageYearMonth(text);
        return text;
    }
    case PropertyKind::Class:
    case PropertyKind::Method:
    case PropertyKind::Variant:
        return {};
    }
    return {};
}

std::optional<std::string> TfrmBaseGene::SaveValueOfDateField(Control& control,
                                                             const std::vector<std::string>& relativeDates)
{
    // The first entry that parses and names this control is used. Entries that fail to parse are
    // skipped.
    std::optional<schedule::RelativeDateEntry> entry;
    for (const std::string& text : relativeDates) {
        entry = schedule::RelativeDateEntry::parse(text);
        if (entry && entry->name == control.name())
            break;
        entry.reset();
    }
    if (!entry)
        return std::nullopt;
    auto moved = [](const schedule::DateRule& rule, const std::string& date) {
        // A rule is applied only when it moves the date and the date is not empty, so a blank
        // field stays blank.
        return rule.moves() && !date.empty() ? rule.apply(date) : date;
    };
    // A single date gives one value. A range gives the begin and end dates, each moved by its own
    // rule and joined by '\x03'.
    if (!entry->range)
        return moved(entry->begin, ToStorageDate(controlText(control).value_or("")));
    Control* begin = panelPart(control, "BeginEdit");
    Control* final = panelPart(control, "FinalEdit");
    return moved(entry->begin, ToStorageDate(begin ? controlText(*begin).value_or("") : "")) + "\x03"
           + moved(entry->end, ToStorageDate(final ? controlText(*final).value_or("") : ""));
}

bool TfrmBaseGene::SchemeValues(const std::string& propertyList, std::string& valueList)
{
    try {
        valueList.clear();
        std::string rest = propertyList;
        // One CR LF line is written per entry, blank for an entry without a usable
        // "control.property" pair. The lines therefore stay aligned with the entries. Example:
        // "edA.Text;bad" gives "x\r\n\r\n".
        while (!std::string(platform::trimmed(rest)).empty()) {
            const std::string entry = takeEntry(rest);
            const std::size_t dot = entry.find('.');
            std::string line;
            if (dot != std::string::npos && dot > 0 && dot + 1 < entry.size())
                line = SchemeValueOf(std::string(platform::trimmed(entry.substr(0, dot))), std::string(platform::trimmed(entry.substr(dot + 1))));
            valueList += line + "\r\n";
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TfrmBaseGene::LoadScheme(const std::string& propertyList, const std::string& valueList)
{
    std::string properties = propertyList;
    std::string lines = valueList;
    try {
        // A line is taken for every entry before the entry is checked. Skipped entries therefore
        // keep the next line matched to the next entry.
        while (!std::string(platform::trimmed(properties)).empty()) {
            const std::string entry = takeEntry(properties);
            const std::string line = takeLine(lines);
            const std::size_t dot = entry.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 >= entry.size())
                continue;
            auto* control = dynamic_cast<Control*>(findComponent(std::string(platform::trimmed(entry.substr(0, dot)))));
            if (!control)
                continue;
            const std::string propertyName = std::string(platform::trimmed(entry.substr(dot + 1)));
            // BeforeRestoreValue runs for every resolved control. AfterRestoreValue does not run
            // for select panels, or when the switch returns.
            BeforeRestoreValue(*control, line);
            if (isSelectPanel(*control)) {
                // A saved range (first field "sp_Range") is restored only for listed date panels.
                // It sets the date mask and then shows fields 2 and 3 in display form. Any other
                // panel line goes back into spSaveValue unchanged.
                if (field(line, 1) == "sp_Range" && inListText(m_dateFields, control->name())) {
                    toolkit::setPropertyText(*control, "EditMask", DateMask());
                    if (Control* begin = panelPart(*control, "BeginEdit"))
                        setControlText(*begin, DisplayDate(field(line, 2)));
                    if (Control* final = panelPart(*control, "FinalEdit"))
                        setControlText(*final, DisplayDate(field(line, 3)));
                } else {
                    toolkit::setPropertyText(*control, "spSaveValue", line);
                }
                continue;
            }
            const toolkit::PropertyInfo* property = toolkit::findProperty(*control, propertyName);
            if (!property) {
                if (auto* combo = dynamic_cast<toolkit::ComboBox*>(control))
                    combo->setItemIndex(static_cast<int>(strictInteger(line)));
                AfterRestoreValue(*control, line);
                continue;
            }
            switch (property->kind()) {
            case PropertyKind::Integer:
            case PropertyKind::Char:
            case PropertyKind::Set:
                property->setOrdinal(*control, strictInteger(line));
                break;
            case PropertyKind::Enumeration:
                property->setText(*control, line);
                break;
            case PropertyKind::Float:
                property->setFloat(*control, strictFloat(line));
                break;
            case PropertyKind::String:
            case PropertyKind::WideString:
                // The date or year-month mask is set before the text, so the display form fits the
                // mask.
                if (inListText(m_dateFields, control->name())) {
                    if (auto* masked = dynamic_cast<toolkit::MaskEdit*>(control))
                        masked->setEditMask(DateMask());
                    property->setText(*control, DisplayDate(line));
                } else if (inListText(m_yearMonthFields, control->name())) {
                    if (auto* masked = dynamic_cast<toolkit::MaskEdit*>(control))
                        masked->setEditMask(YearMonthMask());
                    property->setText(*control, DisplayYearMonth(line));
                } else {
                    property->setText(*control, line);
                }
                break;
            case PropertyKind::Class:
            case PropertyKind::Method:
            case PropertyKind::Variant:
                // A property that cannot hold a saved line ends the restore; what was
                // restored stays.
                return true;
            }
            AfterRestoreValue(*control, line);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// These hooks do nothing here and run around each restored value.
void TfrmBaseGene::BeforeRestoreValue(Control&, const std::string&) { }
void TfrmBaseGene::AfterRestoreValue(Control&, const std::string&) { }

void TfrmBaseGene::PutPanelValue(Control& control, Variant& values, int index)
{
    // Controls that are not a TSelectPanel leave values untouched.
    auto* panel = dynamic_cast<TSelectPanel*>(&control);
    if (!panel)
        return;
    Variant value;
    if (panel->IsRangeMode()) {
        // Range mode gives a three-element array: a single '\x04' character, then the begin edit
        // text and the final edit text.
        value = Variant::arrayOf({std::string(1, '\x04'), panel->BeginEdit()->text(), panel->FinalEdit()->text()});
    } else {
        toolkit::ListItems& rows = panel->items();
        // List mode gives an array from 0 to count. Slot 0 holds a single '\x05' character, and
        // slot i+1 holds row i: its caption at 0 and its sub-items at 1 to cells.
        value = Variant::array({{0, rows.count()}});
        value.at(0) = Variant(std::string(1, '\x05'));
        for (int i = 0; i < rows.count(); ++i) {
            const toolkit::ListItem& item = *rows[i];
            const int cells = item.subItems().count();
            Variant row = Variant::array({{0, cells}});
            row.at(0) = Variant(item.caption());
            for (int c = 0; c < cells; ++c)
                row.at(c + 1) = Variant(item.subItems()[c]);
            value.at(i + 1) = row;
        }
    }
    // A negative index replaces values whole; otherwise the panel value goes into that one slot.
    if (index < 0)
        values = value;
    else
        values.at(index) = value;
}

} // namespace corvane::module
