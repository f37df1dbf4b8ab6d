/*
 * Reads a batch job's JSON into a BatchRequest and carries it onto a form or to the host. parse
 * accepts only the keys program, edition, mode and conditions, all of them optional. It types each
 * condition's value by its JSON shape. applyTo first works out every control's property and text
 * and fails on any problem before it sets anything. It then sets each property and checks the item
 * indexes it set. hostRequest packs the same conditions into the variant array the host takes.
 */
#include "shell/app/batch_request.h"

#include "toolkit/component.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace corvane::shell {

namespace {

// Field, row and cell separators of a selection panel's saved value.
constexpr char FieldSeparator = '\x03';
// These markers build a selection panel's saved value, so rows are rejected when a cell holds one
// of them.
constexpr char RowEnd = '\x04';
constexpr char CellSeparator = '\x01';

std::string textOf(const QJsonValue& value, const std::string& where)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers lose their fraction, so 42.0 becomes "42". Others use 15 significant
        // digits, so 1.5 stays "1.5".
        if (number == static_cast<double>(static_cast<std::int64_t>(number)))
            return std::to_string(static_cast<std::int64_t>(number));
        return QString::number(number, 'g', 15).toStdString();
    }
    // Booleans, arrays, objects and null are not texts. The message names the place, such as a
    // range's begin.
    throw BatchError(where + " must be a text or a number");
}

BatchValue valueOf(const QJsonValue& json, const std::string& control)
{
    const std::string where = "condition \"" + control + "\"";
    BatchValue value;
    // A value is typed by its JSON shape: true/false is Flag, a text or number is Text, and an
    // object is Item, Range or List by its key.
    if (json.isBool()) {
        value.kind = BatchValue::Kind::Flag;
        value.flag = json.toBool();
        return value;
    }
    if (json.isString() || json.isDouble()) {
        value.kind = BatchValue::Kind::Text;
        value.text = textOf(json, where);
        return value;
    }
    if (!json.isObject())
        throw BatchError(where + ": a value is a text, a number, true/false, {\"item\": n}, "
                                 "{\"begin\": .., \"final\": ..} or {\"rows\": [..]}");
    const QJsonObject object = json.toObject();
    if (object.contains("item")) {
        const QJsonValue item = object.value("item");
        // toInt(-1) gives -1 for a number that is not whole, so 2.5 fails the comparison and
        // {"item": 2} passes. A negative whole number is caught by the < 0 test.
        if (object.size() != 1 || !item.isDouble() || item.toDouble() != static_cast<double>(item.toInt(-1))
            || item.toInt() < 0)
            throw BatchError(where + ": \"item\" is an item index (a whole number from 0) and stands alone");
        value.kind = BatchValue::Kind::Item;
        value.item = item.toInt();
        return value;
    }
    if (object.contains("begin") || object.contains("final")) {
        // A range needs both keys and nothing else. Either bound may be a text or a number.
        if (object.size() != 2 || !object.contains("begin") || !object.contains("final"))
            throw BatchError(where + ": a range has exactly \"begin\" and \"final\"");
        value.kind = BatchValue::Kind::Range;
        value.begin = textOf(object.value("begin"), where + " begin");
        value.final = textOf(object.value("final"), where + " final");
        return value;
    }
    if (object.contains("rows")) {
        if (object.size() != 1 || !object.value("rows").isArray())
            throw BatchError(where + ": \"rows\" is an array of rows and stands alone");
        value.kind = BatchValue::Kind::List;
        for (const QJsonValue& row : object.value("rows").toArray()) {
            std::vector<std::string> cells;
            // A row is an array of cells or a single value taken as a one-cell row, so ["01",
            // ["02", "B"]] gives rows ["01"] and ["02", "B"].
            if (row.isArray()) {
                for (const QJsonValue& cell : row.toArray())
                    cells.push_back(textOf(cell, where + " row cell"));
            } else {
                cells.push_back(textOf(row, where + " row"));
            }
            // The first cell is the row's code and may not be empty.
            if (cells.empty() || cells.front().empty())
                throw BatchError(where + ": every row needs a code in its first cell");
            for (const auto& cell : cells)
                if (cell.find_first_of(std::string{FieldSeparator, RowEnd, CellSeparator}) != std::string::npos)
                    throw BatchError(where + ": a cell may not hold the control characters 1, 3 or 4");
            value.rows.push_back(std::move(cells));
        }
        return value;
    }
    throw BatchError(where + ": unknown value object; use \"item\", \"begin\"/\"final\" or \"rows\"");
}

bool hasProperty(toolkit::Persistent& object, const char* name)
{
    return toolkit::findProperty(object, name) != nullptr;
}

// Each row's cells are joined by CellSeparator and each row ends with RowEnd. For example, [["01",
// "A"], ["02"]] gives "01", CellSeparator, "A", RowEnd, "02", RowEnd.
std::string rowList(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                text += CellSeparator;
            text += row[i];
        }
        text += RowEnd;
    }
    return text;
}

// What setting one control takes: the property path and its text, or an error.
struct Assignment {
    // control is null only when the form has no such control. A non-empty error means the
    // condition cannot be applied.
    toolkit::Control* control = nullptr;
    std::string property;
    std::string text;
    std::string error;
};

Assignment assignmentFor(toolkit::Form& form, const BatchCondition& condition)
{
    Assignment a;
    // A component that is not a Control counts as missing.
    a.control = dynamic_cast<toolkit::Control*>(form.findComponent(condition.control));
    if (!a.control) {
        a.error = "the form has no control named \"" + condition.control + "\"";
        return a;
    }
    const BatchValue& v = condition.value;
    const std::string name = "\"" + condition.control + "\"";
    // Having spSaveValue is what marks a selection panel. Its Style then decides which kinds it
    // takes and how the text is laid out.
    if (hasProperty(*a.control, "spSaveValue")) {
        // A selection panel takes its value as the saved-value text of its style.
        const std::string style = toolkit::propertyText(*a.control, "Style");
        const std::string s(1, FieldSeparator);
        a.property = "spSaveValue";
        if (v.kind == BatchValue::Kind::Range && style == "sp_Range")
            a.text = "sp_Range" + s + v.begin + s + v.final;
        else if (v.kind == BatchValue::Kind::Range && style == "sp_UserChoice")
            a.text = "sp_UserChoice" + s + "True" + s + v.begin + s + v.final;
        else if (v.kind == BatchValue::Kind::List && style == "sp_Discrete")
            a.text = "sp_Discrete" + s + rowList(v.rows);
        else if (v.kind == BatchValue::Kind::List && style == "sp_UserChoice")
            a.text = "sp_UserChoice" + s + "False" + s + rowList(v.rows);
        else
            a.error = name + " is a selection panel of style " + style + "; it takes "
                      + (style == "sp_Range" ? "a range {\"begin\", \"final\"}"
                         : style == "sp_Discrete" ? "a list {\"rows\"}" : "a range or a list");
        return a;
    }
    switch (v.kind) {
    case BatchValue::Kind::Flag:
        if (hasProperty(*a.control, "Checked")) {
            a.property = "Checked";
            a.text = v.flag ? "True" : "False";
        } else {
            a.error = name + " cannot be checked; give it a text or an item";
        }
        break;
    case BatchValue::Kind::Item:
        if (hasProperty(*a.control, "ItemIndex")) {
            a.property = "ItemIndex";
            a.text = std::to_string(v.item);
        } else {
            a.error = name + " has no items";
        }
        break;
    case BatchValue::Kind::Text:
        // Text is preferred. A control with only Lines gets the value through Lines.Text.
        if (hasProperty(*a.control, "Text")) {
            a.property = "Text";
        } else if (hasProperty(*a.control, "Lines")) {
            a.property = "Lines.Text";
        } else {
            a.error = name + " takes no text";
        }
        // Set even when there is an error. applyTo never applies an assignment that has one.
        a.text = v.text;
        break;
    case BatchValue::Kind::Range:
    case BatchValue::Kind::List:
        a.error = name + " is not a selection panel; a range or a list does not fit it";
        break;
    }
    return a;
}

Variant conditionValue(const BatchValue& value)
{
    switch (value.kind) {
    case BatchValue::Kind::Text: return Variant(value.text);
    case BatchValue::Kind::Flag: return Variant(value.flag);
    case BatchValue::Kind::Item: return Variant(value.item);
    // A range is sent as an array led by a one-character RowEnd marker. A list is led by a
    // different one-character marker, and each of its rows becomes an array of cells.
    case BatchValue::Kind::Range: return Variant::arrayOf({Variant(std::string(1, RowEnd)), Variant(value.begin),
                                                           Variant(value.final)});
    case BatchValue::Kind::List: {
        std::vector<Variant> elements{Variant(std::string(1, '\x05'))};
        for (const auto& row : value.rows) {
            std::vector<Variant> cells;
            for (const auto& cell : row)
                cells.emplace_back(cell);
            elements.push_back(Variant::arrayOf(std::move(cells)));
        }
        return Variant::arrayOf(std::move(elements));
    }
    }
    // Only reached for a kind outside the enum; it gives an empty Variant.
    return {};
}

} // namespace

BatchRequest BatchRequest::parse(std::string_view json)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    // The message gives Qt's reason and the character offset, so the user can find the fault in
    // the job text.
    if (error.error != QJsonParseError::NoError)
        throw BatchError("the batch job is not valid JSON: " + error.errorString().toStdString() + " at character "
                         + std::to_string(error.offset));
    if (!document.isObject())
        throw BatchError("the batch job must be a JSON object {\"program\": .., \"conditions\": {..}}");
    const QJsonObject root = document.object();
    // Any unknown key fails the whole job, including a misspelled one, so no key is silently
    // ignored.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "program" && it.key() != "edition" && it.key() != "mode" && it.key() != "conditions")
            throw BatchError("the batch job has an unknown key \"" + it.key().toStdString()
                             + "\" (known: program, edition, mode, conditions)");
    BatchRequest request;
    if (root.contains("program")) {
        if (!root.value("program").isString() || root.value("program").toString().isEmpty())
            throw BatchError("\"program\" must be a program code or module file name");
        request.program = root.value("program").toString().toStdString();
    }
    if (root.contains("edition")) {
        if (!root.value("edition").isString() || root.value("edition").toString().isEmpty())
            throw BatchError("\"edition\" must be an edition of the program's plug-in, such as \"7.0\"");
        request.edition = root.value("edition").toString().toStdString();
    }
    if (root.contains("mode")) {
        const QJsonValue mode = root.value("mode");
        // Only the number 2 passes. A text "2" is rejected because it is not a JSON number.
        if (!mode.isDouble() || mode.toDouble() != 2.0)
            throw BatchError("\"mode\" must be 2: a job without a user submits with its message recorded, not shown");
    }
    const QJsonValue conditions = root.value("conditions");
    if (!conditions.isUndefined()) {
        if (!conditions.isObject())
            throw BatchError("\"conditions\" must be an object of control names and values");
        const QJsonObject object = conditions.toObject();
        // QJsonObject keeps its keys sorted, so the conditions come in key order, not in the order
        // the job wrote them.
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string control = it.key().toStdString();
            if (control.empty())
                throw BatchError("a condition has an empty control name");
            request.conditions.push_back({control, valueOf(it.value(), control)});
        }
    }
    return request;
}

void BatchRequest::applyTo(toolkit::Form& form) const
{
    std::vector<Assignment> assignments;
    std::string errors;
    // First pass: the errors of all conditions are gathered and joined with "; ", so a job with
    // any error sets nothing on the form.
    for (const auto& condition : conditions) {
        Assignment a = assignmentFor(form, condition);
        if (!a.error.empty())
            errors += (errors.empty() ? "" : "; ") + a.error;
        assignments.push_back(std::move(a));
    }
    if (!errors.empty())
        throw BatchError(errors);
    // Second pass: the properties are set in order. A failure here leaves the earlier controls
    // already set.
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const Assignment& a = assignments[i];
        try {
            toolkit::setPropertyText(*a.control, a.property, a.text);
        } catch (const std::exception& error) {
            throw BatchError("\"" + conditions[i].control + "\" does not take that value: " + error.what());
        }
        // A combo box or radio group given an index it does not have keeps its own.
        if (a.property == "ItemIndex" && toolkit::propertyText(*a.control, "ItemIndex") != a.text)
            throw BatchError("\"" + conditions[i].control + "\" has no item " + a.text);
    }
}

Variant BatchRequest::hostRequest() const
{
    std::vector<Variant> captions;
    std::vector<Variant> values;
    for (const auto& condition : conditions) {
        // The host gets each condition's caption as [control, control], since the job gives no
        // captions of its own.
        captions.push_back(Variant::arrayOf({Variant(condition.control), Variant(condition.control)}));
        values.push_back(conditionValue(condition.value));
    }
    const Variant named = Variant::arrayOf({Variant::arrayOf(std::move(captions)), Variant::arrayOf(std::move(values))});
    // Shape: [mode, [true, [[captions...], [values...]]]], with captions and values matched by
    // position.
    return Variant::arrayOf({Variant(mode), Variant::arrayOf({Variant(true), named})});
}

} // namespace corvane::shell
