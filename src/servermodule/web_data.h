#pragma once

#include "servermodule/report_document.h"

#include <string>

namespace corvane::servermodule {

/// Rows per page that the web report's data proposes to a site.
inline constexpr int WebPageSize = 50;

/// The web report's data (BANKLIST.json) as the report site reads it: one UTF-8 JSON
/// object with
///   "format": "corvane-report-data", "version": 1, "program", "jobNumber", "reportKey",
///   "codePage" ("936", "950", "437"), "culture" ("zh-CHS", "zh-CHT", "en"),
///   "company", "title",
///   "printDate": {"caption", "text" (in the run's date style), "digits" ("YYYYMMDD"), "style" (1..5)},
///   "conditions": [{"caption", "value"}],
///   "columns": [{"key", "caption"}], in the order of every row,
///   "rowCount", "pageSize", "pageCount" (at least 1),
///   "rows": [[cell, ...]], ordered by code: page p (from 1) holds rows
///           (p - 1) * pageSize to p * pageSize - 1,
///   "noRowsText", "totalText",
///   "pageNumber": the page caption with "{page}" and "{pages}" to fill in,
///   "note", "signIn": {"everyPage", "number", "lines": [non-empty lines]}.
std::string webData(const ReportDocument& document);

} // namespace corvane::servermodule
