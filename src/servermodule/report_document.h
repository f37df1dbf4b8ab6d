#pragma once

// The financial-institution list as every writer receives it: all texts final, in the
// run's language and script. The writers only lay it out.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::servermodule {

/// The columns, in the order of every output.
enum class Column { Code, Name, ShortName, Kind, Swift, Address, Phone };
inline constexpr std::size_t ColumnCount = 7;

/// The key of a column in the web report's data.
const char* columnKey(Column column);

using ReportRow = std::array<std::string, ColumnCount>;

/// A note or sign-in block: its lines without the empty ones, printed at the foot of
/// every page or once after the list.
struct ReportBlock {
    bool everyPage = false;
    std::string number;
    std::vector<std::string> lines;

    bool empty() const { return lines.empty(); }
};

struct ReportCondition {
    std::string caption;
    std::string value;
};

struct ReportDocument {
    std::string programCode;
    std::string codePage;     ///< "936", "950", "437"
    std::string language;     ///< "zh-CN", "zh-TW", "en": the HTML page's and the web data's
    std::string company;
    std::string title;
    /// What follows a caption before its value: "：" in Chinese, ": " in English.
    std::string colon;
    std::string printDateCaption;
    std::string printDate;    ///< in the run's date style
    std::string printDateDigits; ///< "YYYYMMDD", or the text as it came when it is no date
    int dateStyle = 1;
    std::vector<ReportCondition> conditions;
    std::array<std::string, ColumnCount> columns;
    std::vector<ReportRow> rows;
    ReportBlock note;
    ReportBlock signIn;
    std::string noRowsText;
    std::string totalText;
    /// "第 %1 页，共 %2 页": %1 the page, %2 the number of pages.
    std::string pageNumberFormat;
    std::string jobNumber;
    std::string reportKey;

    std::string pageNumber(int page, int pages) const;
    /// The page caption with the two numbers given as texts.
    std::string pageNumber(std::string_view page, std::string_view pages) const;
};

} // namespace corvane::servermodule
