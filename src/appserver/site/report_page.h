#pragma once

#include "appserver/site/page_query.h"

#include <string>
#include <string_view>

namespace corvane::appserver::site {

/// Which of the run's files the site can hand out beside the page.
struct ReportFiles {
    bool pdf = false;
    bool csv = false;
};

/// The page of one report: the web report's data (servermodule/web_data.h) as HTML in the
/// query's culture, the query's page of rows (the last one for a page past the end), the
/// conditions, the note and sign-in blocks, the page links and the file links. Every text
/// of the data is escaped. Raises Refusal 500 for data that is not the report's.
std::string reportPage(std::string_view data, const PageQuery& query, const ReportFiles& files);

/// A page that says why a request was refused, in the culture ("" or unknown: English).
std::string errorPage(const std::string& culture, const Refusal& refusal);

/// The style sheet of the pages: a table on a wide screen, one card per row on a phone.
const std::string& reportStyleSheet();

// The site's pages lie in the folder "Server" below its address, which may have a path of
// its own ("http://host:8088/webreport"): the pages link each other relatively.
inline constexpr const char* ReportPageName = "ReportView.aspx";
inline constexpr const char* ReportFileName = "ReportFile.aspx";
inline constexpr const char* StyleSheetName = "ReportView.css";

} // namespace corvane::appserver::site
