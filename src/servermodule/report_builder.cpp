/*
 * Turns a parsed request, the run's ReportLanguage and the database records into a ReportDocument
 * whose texts are final. Helpers choose a name by language, render the institution-number
 * condition and clean the note and sign-in blocks, and buildReportDocument fills each field in
 * turn. Database and form texts go through fromDatabase into the run's script, while codes, SWIFT
 * codes and phone numbers go in unchanged.
 */
#include "servermodule/report_builder.h"

#include "platform/text.h"
#include "servermodule/print_date.h"

namespace corvane::servermodule {

namespace {

// English and traditional runs take the name kept for them when it is not empty. Every other case
// falls back to the simplified name through fromDatabase, which an English run returns unchanged
// because it never loads a converter.
std::string localName(const ReportLanguage& language, const NameTexts& names)
{
    if (language.isEnglish() && !names.english.empty())
        return names.english;
    if (language.isTraditional() && !names.traditional.empty())
        return names.traditional;
    return language.fromDatabase(names.simplified);
}

// Takes the three names in the order of NameTexts's fields, for institution rows whose kind names
// arrive as separate fields.
std::string localName(const ReportLanguage& language, const std::string& simplified, const std::string& traditional,
                      const std::string& english)
{
    return localName(language, NameTexts{simplified, traditional, english});
}

// A list shows its codes joined by ", ". An empty list, or a range with both ends empty, shows the
// "All" caption. Trimming turns a range with only a begin of "001" into "001 ~".
std::string numbersText(const ReportLanguage& language, const InstitutionNumbers& numbers)
{
    if (numbers.isList) {
        if (numbers.codes.empty())
            return language.text(Caption::AllNumbers);
        std::string text;
        for (const std::string& code : numbers.codes)
            text += (text.empty() ? "" : ", ") + language.fromDatabase(code);
        return text;
    }
    if (numbers.begin.empty() && numbers.final.empty())
        return language.text(Caption::AllNumbers);
    return std::string(platform::trimmed(language.fromDatabase(numbers.begin) + " ~ " + language.fromDatabase(numbers.final)));
}

// The block keeps only lines that are not blank, stored trimmed and in the run's script; the flag
// and the number are copied as they are.
ReportBlock block(const ReportLanguage& language, const TextBlockCondition& condition)
{
    ReportBlock block;
    block.everyPage = condition.everyPage;
    block.number = condition.number;
    for (const std::string& line : condition.lines) {
        const std::string_view text = platform::trimmed(line);
        if (!text.empty())
            block.lines.push_back(language.fromDatabase(text));
    }
    return block;
}

} // namespace

ReportDocument buildReportDocument(const ReportRequest& request, const ReportLanguage& language,
                                   const ReportSources& sources)
{
    ReportDocument document;
    document.programCode = ProgramCode;
    document.codePage = language.codePage();
    document.language = language.isEnglish() ? "en" : language.isTraditional() ? "zh-TW" : "zh-CN";
    document.colon = language.isEnglish() ? ": " : "：";
    document.company = localName(language, sources.company);
    // Without a programs row the title is the program code itself.
    document.title = sources.program ? localName(language, *sources.program) : ProgramCode;
    document.printDateCaption = language.text(Caption::PrintDate);
    document.printDateDigits = request.printDate.empty() ? sources.today : request.printDate;
    document.dateStyle = request.dateStyle;
    document.printDate = formatPrintDate(document.printDateDigits, request.dateStyle, sources.dateSeparator);
    document.jobNumber = request.jobNumber;
    document.reportKey = request.reportKey;

    // An empty kind means every kind; the request reader makes it from code "A". A kind that
    // sources has no names for shows the form's own text for it.
    const std::string kind = request.kind.empty() ? language.text(Caption::AllKinds)
                             : sources.kind         ? localName(language, *sources.kind)
                                                    : language.fromDatabase(request.kindText);
    document.conditions = {
        {language.text(Caption::KindCondition), kind},
        {language.text(Caption::NumbersCondition), numbersText(language, request.numbers)},
    };
    document.columns = {language.text(Caption::ColumnCode),  language.text(Caption::ColumnName),
                        language.text(Caption::ColumnShortName), language.text(Caption::ColumnKind),
                        language.text(Caption::ColumnSwift), language.text(Caption::ColumnAddress),
                        language.text(Caption::ColumnPhone)};
    document.rows.reserve(sources.institutions.size());
    for (const Institution& i : sources.institutions) {
        document.rows.push_back({i.code, language.fromDatabase(i.name), language.fromDatabase(i.shortName),
                                 localName(language, i.kindName, i.kindNameCht, i.kindNameEng), i.swiftCode,
                                 language.fromDatabase(i.address), i.phone});
    }
    document.note = block(language, request.note);
    document.signIn = block(language, request.signIn);
    document.noRowsText = language.text(Caption::NoRows);
    // The count is the number of rows built, so 12 institutions give a total caption with "12" in
    // place of %1.
    document.totalText = language.text(Caption::Total, {std::to_string(document.rows.size())});
    // Passing "%1" and "%2" back as arguments leaves the placeholders in the caption, already in
    // the run's script, for pageNumber to fill page by page.
    document.pageNumberFormat = language.text(Caption::PageOf, {"%1", "%2"});
    return document;
}

} // namespace corvane::servermodule
