#pragma once

#include "servermodule/institution_query.h"
#include "servermodule/report_document.h"
#include "servermodule/report_language.h"
#include "servermodule/report_records.h"
#include "servermodule/report_request.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane::servermodule {

/// What the database gave for one run.
struct ReportSources {
    NameTexts company;
    std::optional<NameTexts> program;
    std::optional<NameTexts> kind; ///< the chosen kind; none for every kind
    std::string dateSeparator = "/";
    std::string today;             ///< "YYYYMMDD", printed when the form left the date empty
    std::vector<Institution> institutions;
};

inline constexpr const char* ProgramCode = "BANKLIST";

/// The texts of the report in the run's language: names by the code page (the
/// traditional or English name where the database keeps one, else the simplified name,
/// converted for 950), the print date in the run's date style, the conditions, the
/// columns, the rows and the note and sign-in blocks.
ReportDocument buildReportDocument(const ReportRequest& request, const ReportLanguage& language,
                                   const ReportSources& sources);

} // namespace corvane::servermodule
