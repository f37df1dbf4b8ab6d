/*
 * Renders a report's JSON web data as one HTML page, and a refused request as an error page, in
 * the texts of the query's culture. reportPage checks the data's format and version, picks the
 * query's page of rows and assembles the head, a header with file links, the conditions, the row
 * table, page navigation from pageLinks and a footer from textBlock. pageHead opens both kinds of
 * page. Every text taken from the data goes through escaped, and every link carries the query as
 * rewritten by PageQuery::queryText and then escaped for the attribute.
 */
#include "appserver/site/report_page.h"

#include "appserver/site/site_texts.h"

#include "platform/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace corvane::appserver::site {

namespace {

// A value that is missing or not a string gives empty text, so absent fields of the data render as
// empty elements.
std::string text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

std::string escaped(const QJsonValue& value)
{
    return platform::escapeMarkup(text(value));
}

// Only the first occurrence of key is replaced; a pattern without it comes back unchanged.
std::string replaced(std::string pattern, std::string_view key, const std::string& value)
{
    if (const std::size_t at = pattern.find(key); at != std::string::npos)
        pattern.replace(at, key.size(), value);
    return pattern;
}

// The title is put in as given, so callers pass it already escaped.
std::string pageHead(const SiteTexts& texts, const std::string& title)
{
    return std::string("<!DOCTYPE html>\n<html lang=\"") + texts.htmlLanguage
        + "\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + title + "</title>\n<link rel=\"stylesheet\" href=\"" + StyleSheetName + "\">\n</head>\n<body>\n";
}

std::string textBlock(const QJsonObject& block, const char* cssClass, const char* heading, bool signLines)
{
    const QJsonArray lines = block.value("lines").toArray();
    // A block without lines yields nothing, which lets reportPage leave out the footer when both
    // blocks are empty.
    if (lines.isEmpty())
        return {};
    std::string html = std::string("<section class=\"") + cssClass + "\">\n<h2>" + heading + "</h2>\n";
    html += signLines ? "<ul>\n" : "";
    for (const QJsonValue& line : lines)
        html += signLines ? "<li><span>" + escaped(line) + "</span><span class=\"sign-line\"></span></li>\n"
                          : "<p>" + escaped(line) + "</p>\n";
    html += signLines ? "</ul>\n" : "";
    return html + "</section>\n";
}

std::string pageLinks(const SiteTexts& texts, const PageQuery& query, int page, int pageCount, const std::string& caption)
{
    const auto link = [&](int target, const std::string& label, const char* rel) {
        // The query text is escaped for the attribute, so its "&" separators are written as
        // "&amp;".
        return std::string("<a href=\"") + ReportPageName + "?" + platform::escapeMarkup(query.queryText(target)) + "\""
            + (rel ? std::string(" rel=\"") + rel + "\"" : std::string()) + ">" + label + "</a>";
    };
    std::string html = std::string("<nav class=\"pages\" aria-label=\"") + texts.pages + "\">\n";
    html += "<span class=\"page-caption\">" + platform::escapeMarkup(caption) + "</span>\n";
    if (pageCount > 1) {
        html += "<span class=\"page-links\">";
        if (page > 1)
            html += link(page - 1, texts.previous, "prev");
        // The first and the last page, and three on either side of this one.
        int shown = 0;
        for (int p = 1; p <= pageCount; ++p) {
            // shown is -1 while inside a run of skipped pages, so each run gets exactly one
            // ellipsis: with 20 pages and page 10 the links are 1, …, 7 to 13, …, 20.
            if (p != 1 && p != pageCount && std::abs(p - page) > 3) {
                if (shown != -1)
                    html += "<span class=\"gap\">…</span>";
                shown = -1;
                continue;
            }
            shown = p;
            html += p == page ? "<span class=\"current\" aria-current=\"page\">" + std::to_string(p) + "</span>"
                              : link(p, std::to_string(p), nullptr);
        }
        if (page < pageCount)
            html += link(page + 1, texts.next, "next");
        html += "</span>\n";
    }
    return html + "</nav>\n";
}

} // namespace

std::string reportPage(std::string_view data, const PageQuery& query, const ReportFiles& files)
{
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(data.data(), static_cast<qsizetype>(data.size())), &parseError);
    const QJsonObject report = document.object();
    // A document that is valid JSON but not an object reads as an empty object and fails the
    // format check.
    if (parseError.error != QJsonParseError::NoError || report.value("format").toString() != "corvane-report-data"
        || report.value("version").toInt() != 1)
        throw Refusal(500, "the report's web data cannot be read");

    const SiteTexts& texts = siteTexts(query.culture);
    const QJsonArray rows = report.value("rows").toArray();
    // A missing pageSize means 50, and zero or a negative size is raised to 1, so the divisions
    // below never divide by zero.
    const int pageSize = std::max(1, report.value("pageSize").toInt(50));
    // Ceiling division: 101 rows of 50 make (101 + 49) / 50 = 3 pages, and no rows still make one
    // page.
    const int pageCount = std::max(1, static_cast<int>((rows.size() + pageSize - 1) / pageSize));
    // A page past the end shows the last one: Page=7 of 3 pages shows page 3.
    const int page = std::min(query.page, pageCount);

    std::string html = pageHead(texts, escaped(report.value("title")) + " - " + escaped(report.value("company")));
    html += "<header class=\"report-head\">\n<p class=\"company\">" + escaped(report.value("company")) + "</p>\n<h1>"
        + escaped(report.value("title")) + "</h1>\n";
    const QJsonObject printDate = report.value("printDate").toObject();
    html += "<p class=\"print-date\"><span>" + escaped(printDate.value("caption")) + texts.colon + "</span>"
        + escaped(printDate.value("text")) + "</p>\n";
    if (files.pdf || files.csv) {
        html += std::string("<nav class=\"files\" aria-label=\"") + texts.files + "\">";
        // Computed once for both links; File follows the escaped query behind an "&amp;" that is
        // already written escaped.
        const std::string fileQuery = platform::escapeMarkup(query.queryText(0));
        if (files.pdf)
            html += std::string("<a href=\"") + ReportFileName + "?" + fileQuery + "&amp;File=pdf\">" + texts.pdf + "</a>";
        if (files.csv)
            html += std::string("<a href=\"") + ReportFileName + "?" + fileQuery + "&amp;File=csv\">" + texts.csv + "</a>";
        html += "</nav>\n";
    }
    html += "</header>\n";

    const QJsonArray conditions = report.value("conditions").toArray();
    if (!conditions.isEmpty()) {
        html += std::string("<section class=\"conditions\" aria-label=\"") + texts.conditions + "\">\n<dl>\n";
        for (const QJsonValue& condition : conditions)
            html += "<div><dt>" + escaped(condition.toObject().value("caption")) + "</dt><dd>"
                + escaped(condition.toObject().value("value")) + "</dd></div>\n";
        html += "</dl>\n</section>\n";
    }

    html += "<main>\n";
    const QJsonArray columns = report.value("columns").toArray();
    if (rows.isEmpty()) {
        html += "<p class=\"no-rows\">" + escaped(report.value("noRowsText")) + "</p>\n";
    } else {
        std::vector<std::string> captions;
        html += "<table class=\"rows\">\n<thead><tr>";
        for (const QJsonValue& column : columns) {
            // Captions are kept so that each cell below can carry its column's caption as
            // data-label.
            captions.push_back(escaped(column.toObject().value("caption")));
            html += "<th scope=\"col\" class=\"" + escaped(column.toObject().value("key")) + "\">" + captions.back()
                + "</th>";
        }
        html += "</tr></thead>\n<tbody>\n";
        // page - 1 is widened before the multiplication; page 3 at size 50 starts at row 100 and
        // stops before row 150 or the end of rows.
        const qsizetype first = static_cast<qsizetype>(page - 1) * pageSize;
        const qsizetype last = std::min<qsizetype>(rows.size(), first + pageSize);
        for (qsizetype r = first; r < last; ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            html += "<tr>";
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // Cells beyond the declared columns get an empty label and class rather than
                // indexing past captions or columns.
                const std::string label = c < static_cast<qsizetype>(captions.size()) ? captions[c] : std::string();
                const std::string key =
                    c < columns.size() ? escaped(columns.at(c).toObject().value("key")) : std::string();
                html += "<td class=\"" + key + "\" data-label=\"" + label + "\">" + escaped(cells.at(c)) + "</td>";
            }
            html += "</tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    html += "<p class=\"total\">" + escaped(report.value("totalText")) + "</p>\n</main>\n";

    // The data's pageNumber pattern, such as "Page {page} of {pages}", has its first {page} and
    // first {pages} filled in; pageLinks escapes the result.
    const std::string caption =
        replaced(replaced(text(report.value("pageNumber")), "{page}", std::to_string(page)), "{pages}",
                 std::to_string(pageCount));
    html += pageLinks(texts, query, page, pageCount, caption);

    const std::string note = textBlock(report.value("note").toObject(), "note", texts.note, false);
    const std::string signIn = textBlock(report.value("signIn").toObject(), "sign-in", texts.signIn, true);
    if (!note.empty() || !signIn.empty())
        html += "<footer>\n" + note + signIn + "</footer>\n";
    return html + "</body>\n</html>\n";
}

std::string errorPage(const std::string& culture, const Refusal& refusal)
{
    const SiteTexts& texts = siteTexts(culture);
    const char* heading = texts.failed;
    // Statuses other than 400, 403 and 404, such as 405, 414 and 500, keep the general heading.
    switch (refusal.status()) {
    case 400: heading = texts.badRequest; break;
    case 404: heading = texts.notFound; break;
    case 403:
        // An expired link is told apart from other 403s only by its reason text, which must match
        // the text thrown for it exactly.
        heading = std::string_view(refusal.what()) == "the link has expired" ? texts.expired : texts.forbidden;
        break;
    default: break;
    }
    return pageHead(texts, platform::escapeMarkup(heading)) + "<main class=\"refused\">\n<h1>"
        + platform::escapeMarkup(heading) + "</h1>\n<p>" + std::to_string(refusal.status()) + " · "
        + platform::escapeMarkup(refusal.what()) + "</p>\n</main>\n</body>\n</html>\n";
}

} // namespace corvane::appserver::site
