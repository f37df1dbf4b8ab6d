#pragma once

#include "servermodule/report_document.h"

#include <string>

namespace corvane::servermodule {

/// The list as CSV (RFC 4180): UTF-8 with a byte-order mark so that spreadsheets read the
/// Chinese texts, a heading row, one row per institution, CR LF line ends; a field holding
/// a comma, a quote or a line break is quoted, its quotes doubled.
std::string csvReport(const ReportDocument& document);

} // namespace corvane::servermodule
