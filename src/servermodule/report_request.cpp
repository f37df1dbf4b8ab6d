/*
 * Checks the run array a form sends and turns it into a ReportRequest, throwing RequestError with
 * a message that names the element and what is wrong with it. readReportRequest checks the fixed
 * elements 0 to 11 first and only then parses the six condition values, one helper each, so a bad
 * fixed element is reported before any condition. The condition helpers also take values handed
 * back as text by a script converter, while the fixed elements must have their own types.
 * codePageOf reads element 11 alone and catches any std::exception, so a failure message can still
 * use the run's language.
 */
#include "servermodule/report_request.h"

#include "platform/text.h"

#include <string_view>

namespace corvane::servermodule {

namespace {

// Element 0 of condition 2 is one of these single characters: the range mark comes before a begin
// and a final, and the list mark before rows of codes.
constexpr char RangeMark = '\x04';
constexpr char ListMark = '\x05';

std::string describe(const Variant& value)
{
    return kindName(value.kind());
}

/// A one-dimensional array with exactly these bounds.
void expectArray(const Variant& value, std::int32_t low, std::int32_t high, const std::string& what)
{
    // Both the type and the exact bounds are checked; a run array from 0 to 10 fails with "the run
    // array has bounds 0..10, not 0..11".
    if (!value.isArray() || value.dimensions() != 1)
        throw RequestError(what + " is not an array (" + describe(value) + ")");
    if (value.lowBound() != low || value.highBound() != high)
        throw RequestError(what + " has bounds " + std::to_string(value.lowBound()) + ".."
                           + std::to_string(value.highBound()) + ", not " + std::to_string(low) + ".."
                           + std::to_string(high));
}

// The text is returned untrimmed; callers trim it where blanks do not count.
std::string text(const Variant& value, const std::string& what)
{
    if (!value.isText())
        throw RequestError(what + " is not a text (" + describe(value) + ")");
    return value.toText();
}

std::string requiredText(const Variant& value, const std::string& what)
{
    // A text of spaces only counts as empty and is rejected.
    std::string result(platform::trimmed(text(value, what)));
    if (result.empty())
        throw RequestError(what + " is empty");
    return result;
}

std::int64_t integer(const Variant& value, const std::string& what)
{
    if (const auto number = value.asInteger())
        return *number;
    throw RequestError(what + " is not an integer (" + describe(value) + ")");
}

bool flag(const Variant& value, const std::string& what)
{
    // The old platform's Boolean is -1 as an integer; any integer other than 0 is true.
    if (const auto b = value.asBool())
        return *b;
    if (const auto number = value.asInteger())
        return *number != 0;
    throw RequestError(what + " is neither a Boolean nor an integer (" + describe(value) + ")");
}

// A form whose interface converts its texts between the simplified and the traditional
// script passes its condition values through the converter, which hands every single
// value back as text: a Boolean as "True" or "False", a number as its decimal text.
// Condition values are read in either form; the run array's own elements are not.

bool conditionFlag(const Variant& value, const std::string& what)
{
    // Texts are tried first: "True" and "False" through equalsNoCase, then a text parseInteger
    // accepts, where 0 is false and any other number true. Any other text, and every non-text,
    // goes on to flag.
    if (value.isText()) {
        const std::string text(platform::trimmed(value.toText()));
        if (platform::equalsNoCase(text, "True"))
            return true;
        if (platform::equalsNoCase(text, "False"))
            return false;
        if (const auto number = platform::parseInteger(text))
            return *number != 0;
    }
    return flag(value, what);
}

std::int64_t conditionInteger(const Variant& value, const std::string& what)
{
    // A text that parseInteger accepts after trimming is taken as it stands; anything else must
    // pass integer.
    if (value.isText())
        if (const auto number = platform::parseInteger(platform::trimmed(value.toText())))
            return *number;
    return integer(value, what);
}

std::string kindCode(const Variant& value)
{
    const std::string what = "condition 1 (the kind of institution)";
    expectArray(value, 0, 1, what);
    const std::string code(platform::trimmed(text(value.at(0), what + " element 0")));
    // "A" or "a" means every kind and becomes the empty code; a single digit from 1 to 9 is kept;
    // anything else is rejected, quoted to at most 20 characters.
    if (code == "A" || code == "a")
        return {};
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '9')
        return code;
    throw RequestError(what + " has the unknown kind code \"" + code.substr(0, 20) + "\"");
}

InstitutionNumbers institutionNumbers(const Variant& value)
{
    const std::string what = "condition 2 (the institution numbers)";
    // Only the lower bound is fixed here: a range must then have exactly three elements, while a
    // list has any number of rows after the mark, including none.
    if (!value.isArray() || value.dimensions() != 1 || value.lowBound() != 0 || value.highBound() < 0)
        throw RequestError(what + " is not an array from 0 (" + describe(value) + ")");
    const std::string mark = text(value.at(0), what + " element 0");
    InstitutionNumbers numbers;
    if (mark.size() == 1 && mark[0] == RangeMark) {
        expectArray(value, 0, 2, what + " (a range)");
        numbers.begin = platform::trimmed(text(value.at(1), what + " begin"));
        numbers.final = platform::trimmed(text(value.at(2), what + " final"));
        return numbers;
    }
    if (mark.size() == 1 && mark[0] == ListMark) {
        numbers.isList = true;
        // Each row is an array from 0 of which only element 0 is read. Blank codes are dropped, so
        // a list of blank rows ends with no codes and the condition reads "All".
        for (std::int32_t i = 1; i <= value.highBound(); ++i) {
            const Variant& row = value.at(i);
            const std::string rowWhat = what + " row " + std::to_string(i);
            if (!row.isArray() || row.dimensions() != 1 || row.lowBound() != 0 || row.highBound() < 0)
                throw RequestError(rowWhat + " is not an array from 0 (" + describe(row) + ")");
            std::string code(platform::trimmed(text(row.at(0), rowWhat)));
            if (!code.empty())
                numbers.codes.push_back(std::move(code));
        }
        return numbers;
    }
    throw RequestError(what + " starts with neither chr(4) (a range) nor chr(5) (a list)");
}

TextBlockCondition textBlock(const Variant& value, const std::string& what)
{
    // Exactly six elements: a caption, the every-page box, a number and three lines.
    expectArray(value, 0, 5, what);
    TextBlockCondition block;
    // The caption must be a text but is not kept.
    text(value.at(0), what + " caption");
    block.everyPage = conditionFlag(value.at(1), what + " every-page box");
    block.number = platform::trimmed(text(value.at(2), what + " number"));
    // Lines are kept as sent; the builder trims them and drops blank ones.
    for (int i = 0; i < 3; ++i)
        block.lines[static_cast<std::size_t>(i)] = text(value.at(3 + i), what + " line " + std::to_string(i + 1));
    return block;
}

int dateStyle(const Variant& value)
{
    const std::string what = "condition 5 (the date style)";
    expectArray(value, 0, 1, what);
    const std::int64_t style = conditionInteger(value.at(0), what + " number");
    // The style's text must be a text but is not used.
    text(value.at(1), what + " text");
    // A combo box left without a selection sends 0: the calendar style stands in.
    return style >= 1 && style <= 5 ? static_cast<int>(style) : 1;
}

std::string printDate(const Variant& value)
{
    return std::string(platform::trimmed(text(value, "condition 6 (the print date)")));
}

bool isCodePage(std::string_view text)
{
    return text == "936" || text == "950" || text == "437";
}

} // namespace

ReportRequest readReportRequest(const Variant& runArray)
{
    expectArray(runArray, 0, 11, "the run array");
    ReportRequest request;
    // The job number may be empty, unlike the identifiers that follow.
    request.jobNumber = platform::trimmed(text(runArray.at(0), "element 0 (the job number)"));
    request.extName = text(runArray.at(1), "element 1 (ExtName)");
    request.companyId = requiredText(runArray.at(2), "element 2 (CompanyID)");
    request.userId = requiredText(runArray.at(3), "element 3 (UserID)");
    request.dbName = requiredText(runArray.at(4), "element 4 (DbName)");

    const Variant& values = runArray.at(5);
    expectArray(values, 1, 6, "element 5 (the condition values)");
    if (integer(runArray.at(6), "element 6") != 1)
        throw RequestError("element 6 is not 1");
    // The type is uppercased before the check, so "cr" passes as "CR".
    request.programType = platform::uppered(requiredText(runArray.at(7), "element 7 (the program type)"));
    if (request.programType != "R" && request.programType != "CR")
        throw RequestError("element 7 (the program type) is \"" + request.programType.substr(0, 20)
                           + "\", neither \"R\" nor \"CR\"");
    request.reportKey = requiredText(runArray.at(8), "element 8 (the report key)");
    request.productId = integer(runArray.at(9), "element 9 (ProductID)");
    request.directQuery = flag(runArray.at(10), "element 10 (DirectQuery)");
    request.codePage = platform::trimmed(text(runArray.at(11), "element 11 (the code page)"));
    if (!isCodePage(request.codePage))
        throw RequestError("element 11 (the code page) is \"" + request.codePage.substr(0, 20)
                           + "\", not 936, 950 or 437");

    request.kind = kindCode(values.at(1));
    // The kind's own text from the form is kept for the builder, which shows it when the database
    // has no names for the kind.
    request.kindText = text(values.at(1).at(1), "condition 1 (the kind of institution) text");
    request.numbers = institutionNumbers(values.at(2));
    request.signIn = textBlock(values.at(3), "condition 3 (the sign-in block)");
    request.note = textBlock(values.at(4), "condition 4 (the note block)");
    request.dateStyle = dateStyle(values.at(5));
    request.printDate = printDate(values.at(6));
    return request;
}

std::optional<std::string> codePageOf(const Variant& runArray)
{
    try {
        // Only the bounds needed to reach element 11 are checked, so an array too short or too
        // long for readReportRequest can still give its code page.
        if (runArray.isArray() && runArray.dimensions() == 1 && runArray.lowBound() <= 11
            && runArray.highBound() >= 11 && runArray.at(11).isText()) {
            const std::string page(platform::trimmed(runArray.at(11).toText()));
            if (isCodePage(page))
                return page;
        }
    } catch (const std::exception&) {
        // no code page to be had
    }
    return std::nullopt;
}

} // namespace corvane::servermodule
