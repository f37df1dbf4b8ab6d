/*
 * Serializes a ReportDocument into the compact JSON object that web_data.h describes. Every
 * std::string goes through q, which reads it as UTF-8, while numbers and flags are stored as JSON
 * numbers and booleans. Conditions, columns, rows and the two text blocks become arrays and
 * sub-objects. The whole object goes through Qt's JSON writer once, and its bytes are returned as
 * a std::string.
 */
#include "servermodule/web_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace corvane::servermodule {

namespace {

QString q(const std::string& text)
{
    // Passes the explicit size, so the whole string is converted, including any embedded zero
    // bytes.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonObject block(const ReportBlock& block)
{
    QJsonArray lines;
    for (const std::string& line : block.lines)
        lines.append(q(line));
    return QJsonObject{{"everyPage", block.everyPage}, {"number", q(block.number)}, {"lines", lines}};
}

const char* culture(const std::string& codePage)
{
    // As the web report's address names the language.
    if (codePage == "437")
        return "en";
    // Any code page other than "437" and "936" gives "zh-CHT", which includes "950".
    return codePage == "936" ? "zh-CHS" : "zh-CHT";
}

} // namespace

std::string webData(const ReportDocument& document)
{
    QJsonArray conditions;
    for (const ReportCondition& condition : document.conditions)
        conditions.append(QJsonObject{{"caption", q(condition.caption)}, {"value", q(condition.value)}});
    QJsonArray columns;
    for (std::size_t c = 0; c < ColumnCount; ++c)
        columns.append(QJsonObject{{"key", columnKey(static_cast<Column>(c))}, {"caption", q(document.columns[c])}});
    QJsonArray rows;
    for (const ReportRow& row : document.rows) {
        QJsonArray cells;
        for (const std::string& cell : row)
            cells.append(q(cell));
        rows.append(cells);
    }
    const auto rowCount = static_cast<qint64>(document.rows.size());
    // Rounds up. For example, 120 rows at 50 per page give (120 + 49) / 50 = 3 pages, and 0 rows
    // still give 1 page.
    const qint64 pageCount = rowCount == 0 ? 1 : (rowCount + WebPageSize - 1) / WebPageSize;

    QJsonObject data{
        {"format", "corvane-report-data"},
        {"version", 1},
        {"program", q(document.programCode)},
        {"jobNumber", q(document.jobNumber)},
        {"reportKey", q(document.reportKey)},
        {"codePage", q(document.codePage)},
        {"culture", culture(document.codePage)},
        {"company", q(document.company)},
        {"title", q(document.title)},
        {"printDate",
         QJsonObject{{"caption", q(document.printDateCaption)},
                     {"text", q(document.printDate)},
                     {"digits", q(document.printDateDigits)},
                     {"style", document.dateStyle}}},
        {"conditions", conditions},
        {"columns", columns},
        {"rowCount", rowCount},
        {"pageSize", WebPageSize},
        {"pageCount", pageCount},
        {"rows", rows},
        {"noRowsText", q(document.noRowsText)},
        {"totalText", q(document.totalText)},
        {"pageNumber", q(document.pageNumber("{page}", "{pages}"))},
        {"note", block(document.note)},
        {"signIn", block(document.signIn)},
    };
    // Compact output has no whitespace. The byte array's size is used, so the copy does not stop
    // at a zero byte.
    const QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    return std::string(json.constData(), static_cast<std::size_t>(json.size()));
}

} // namespace corvane::servermodule
