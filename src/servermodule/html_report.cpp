/*
 * Renders the report document as one HTML page. It first builds markup for the column heads, the
 * rows, the conditions and the note and sign-in blocks. It then puts these and the escaped plain
 * texts into PageTemplate through fill. Every document text passes through escapeHtml before it
 * enters markup, and the finished pieces are inserted unchanged. Each cell carries its column
 * caption as data-label, which the narrow-screen style shows before the value.
 */
#include "servermodule/html_report.h"

#include "platform/text.h"

#include <string_view>
#include <utility>
#include <vector>

namespace corvane::servermodule {

namespace {

// The page: {{name}} marks a place the report fills in. Values are escaped before they
// go in; {{head}}, {{rows}}, {{conditions}} and {{blocks}} are markup built from escaped texts.
constexpr std::string_view PageTemplate = R"HTML(<!DOCTYPE html>
<html lang="{{lang}}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{title}} - {{company}}</title>
<style>
body { margin: 0; padding: 16px; font-family: "Noto Sans CJK SC", "Noto Sans CJK TC", "Microsoft YaHei", "PingFang SC", sans-serif; color: #1f2328; background: #fff; }
header { text-align: center; margin-bottom: 12px; }
header h1 { font-size: 1.35em; margin: 0 0 4px; }
header h2 { font-size: 1.15em; margin: 0; font-weight: 600; }
.info { display: flex; flex-wrap: wrap; gap: 4px 24px; font-size: .9em; margin: 8px 0 12px; }
.table-wrap { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-size: .9em; }
th, td { border-bottom: 1px solid #d0d7de; padding: 6px 8px; text-align: left; vertical-align: top; overflow-wrap: anywhere; }
th { background: #f0f3f6; border-top: 2px solid #57606a; white-space: nowrap; }
tbody tr:nth-child(even) { background: #f8f9fa; }
.empty { text-align: center; padding: 24px 8px; color: #57606a; }
.total { font-weight: 600; margin: 10px 0; }
.note { margin-top: 16px; padding-top: 8px; border-top: 1px solid #d0d7de; font-size: .9em; }
.note p { margin: 2px 0; }
.signin { display: flex; flex-wrap: wrap; gap: 8px 48px; margin-top: 16px; font-size: .95em; }
.signin span { min-width: 10em; }
@media (max-width: 640px) {
  body { padding: 10px; }
  table, thead, tbody, tr, th, td { display: block; }
  thead { display: none; }
  tbody tr { border: 1px solid #d0d7de; border-radius: 6px; margin-bottom: 10px; padding: 4px 0; }
  td { border: none; padding: 3px 10px; }
  td::before { content: attr(data-label) "{{colon}}"; color: #57606a; }
}
@media print { .table-wrap { overflow: visible; } }
</style>
</head>
<body>
<header>
<h1>{{company}}</h1>
<h2>{{title}}</h2>
</header>
<div class="info"><span>{{printDateCaption}}{{colon}}{{printDate}}</span>{{conditions}}</div>
<div class="table-wrap">
<table>
<thead><tr>{{head}}</tr></thead>
<tbody>
{{rows}}</tbody>
</table>
</div>
<p class="total">{{total}}</p>
{{blocks}}</body>
</html>
)HTML";

// Copies the template, replacing each {{name}} with the value of every entry whose key equals
// name. A name with no entry simply vanishes, and text between markers is copied unchanged.
// Example: from <title>{{title}} - {{company}}</title> it copies <title>, reads title between the
// braces and appends its value. It then resumes two characters past the closing braces.
std::string fill(std::string_view templ, const std::vector<std::pair<std::string_view, std::string>>& values)
{
    std::string out;
    out.reserve(templ.size() + 256);
    std::size_t at = 0;
    while (at < templ.size()) {
        const std::size_t open = templ.find("{{", at);
        if (open == std::string_view::npos) {
            out += templ.substr(at);
            break;
        }
        out += templ.substr(at, open - at);
        const std::size_t close = templ.find("}}", open + 2);
        const std::string_view name = templ.substr(open + 2, close - open - 2);
        for (const auto& [key, value] : values)
            if (key == name)
                out += value;
        at = close + 2;
    }
    return out;
}

// Each block appears only when its text is non-empty. The note becomes stacked paragraphs and the
// sign-in becomes spans laid side by side.
std::string blocks(const ReportDocument& document)
{
    std::string out;
    if (!document.note.empty()) {
        out += "<div class=\"note\">";
        for (const std::string& line : document.note.lines)
            out += "<p>" + escapeHtml(line) + "</p>";
        out += "</div>\n";
    }
    if (!document.signIn.empty()) {
        out += "<div class=\"signin\">";
        for (const std::string& line : document.signIn.lines)
            out += "<span>" + escapeHtml(line) + "</span>";
        out += "</div>\n";
    }
    return out;
}

} // namespace

// Every escape in the page goes through this one function, so attribute values and element texts
// follow the same rule.
std::string escapeHtml(std::string_view text)
{
    return platform::escapeMarkup(text);
}

std::string htmlReport(const ReportDocument& document)
{
    // labels keeps each escaped caption so that every row cell can reuse it in its data-label
    // attribute without escaping it again.
    std::string head;
    std::vector<std::string> labels;
    for (const std::string& caption : document.columns) {
        labels.push_back(escapeHtml(caption));
        head += "<th>" + labels.back() + "</th>";
    }
    std::string rows;
    rows.reserve(document.rows.size() * 400);
    for (const ReportRow& row : document.rows) {
        rows += "<tr>";
        // Every row is read at positions 0 to ColumnCount-1, so the captions and each row must
        // hold at least ColumnCount entries.
        for (std::size_t c = 0; c < ColumnCount; ++c)
            rows += "<td data-label=\"" + labels[c] + "\">" + escapeHtml(row[c]) + "</td>";
        rows += "</tr>\n";
    }
    // An empty list gets one cell spanning all columns with the no-rows text, which replaces the
    // empty rows string.
    if (document.rows.empty())
        rows = "<tr><td class=\"empty\" colspan=\"" + std::to_string(ColumnCount) + "\">"
            + escapeHtml(document.noRowsText) + "</td></tr>\n";
    std::string conditions;
    // Each condition becomes caption, colon and value in one span, sharing the info line with the
    // print date.
    for (const ReportCondition& condition : document.conditions)
        conditions += "<span>" + escapeHtml(condition.caption) + escapeHtml(document.colon) + escapeHtml(condition.value) + "</span>";

    // Keys that appear several times in the template, such as company, title and colon, are given
    // once here and filled at every occurrence.
    return fill(PageTemplate, {
                                  {"lang", escapeHtml(document.language)},
                                  {"colon", escapeHtml(document.colon)},
                                  {"title", escapeHtml(document.title)},
                                  {"company", escapeHtml(document.company)},
                                  {"printDateCaption", escapeHtml(document.printDateCaption)},
                                  {"printDate", escapeHtml(document.printDate)},
                                  {"conditions", conditions},
                                  {"head", head},
                                  {"rows", rows},
                                  {"total", escapeHtml(document.totalText)},
                                  {"blocks", blocks(document)},
                              });
}

} // namespace corvane::servermodule
