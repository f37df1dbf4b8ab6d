#pragma once

#include "servermodule/report_document.h"

#include <string>
#include <string_view>

namespace corvane::servermodule {

/// The list as one self-contained HTML page (inline style, no script, nothing fetched):
/// the heading, the conditions, the table and the note and sign-in blocks. On a narrow
/// screen every institution becomes a card of captioned lines. Every text is escaped.
std::string htmlReport(const ReportDocument& document);

/// A text made safe for an HTML element or a quoted attribute.
std::string escapeHtml(std::string_view text);

} // namespace corvane::servermodule
