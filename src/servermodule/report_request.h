#pragma once

// The run array a caller hands the report (the plug-in's direct query, design and web
// runs, the application server's job runner), read into typed values. Texts may come
// narrow (UTF-8) or wide (UTF-16: conditions that went through the job queue); both are
// read the same.

#include <corvane/variant.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::servermodule {

/// The run array cannot be read; the text names the element and what is wrong with it.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A note or sign-in block: its "print on every page" box, its number and three lines.
struct TextBlockCondition {
    bool everyPage = false;
    std::string number;
    std::array<std::string, 3> lines;
};

/// The institution numbers: a range (either bound "" = open) or a list of codes.
struct InstitutionNumbers {
    bool isList = false;
    std::string begin;
    std::string final;
    std::vector<std::string> codes; ///< list mode, in the order chosen
};

struct ReportRequest {
    std::string jobNumber;
    std::string extName;
    std::string companyId;
    std::string userId;
    std::string dbName;
    /// "R" for the report, "CR" for the web report's data; upper case.
    std::string programType;
    std::string reportKey;
    std::int64_t productId = 0;
    bool directQuery = false;
    /// "936", "950" or "437".
    std::string codePage;

    /// "1" to "9", or "" for every kind (the condition's "A").
    std::string kind;
    std::string kindText; ///< the text the form showed for the kind
    InstitutionNumbers numbers;
    TextBlockCondition signIn;
    TextBlockCondition note;
    /// 1 to 5; a style the form could not name (0) reads as 1.
    int dateStyle = 1;
    /// Eight digits "YYYYMMDD"; "" when the form left the print date empty. A text
    /// that is not a date stays as it came and is printed as it stands.
    std::string printDate;

    bool isWebReport() const { return programType == "CR"; }
};

/// Reads the whole run array; raises RequestError for wrong bounds, a missing element,
/// an element of the wrong kind, an unknown kind code, program type or code page.
ReportRequest readReportRequest(const Variant& runArray);

/// Element 11 when it can be read as one of the code pages, for the language of a
/// message about an array that cannot be read as a whole.
std::optional<std::string> codePageOf(const Variant& runArray);

} // namespace corvane::servermodule
