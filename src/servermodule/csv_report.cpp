/*
 * Builds the CSV text in this order: a byte-order mark, the column captions, then each row.
 * appendRecord joins each record's fields with commas and ends it with CR LF.
 */
#include "servermodule/csv_report.h"

namespace corvane::servermodule {

namespace {

void appendField(std::string& out, const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    // Example: a"b is written as "a""b". Quoting also keeps a comma or line break inside its one
    // field.
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

template <typename Cells>
void appendRecord(std::string& out, const Cells& cells)
{
    bool first = true;
    for (const std::string& cell : cells) {
        if (!first)
            out += ',';
        first = false;
        appendField(out, cell);
    }
    out += "\r\n";
}

} // namespace

std::string csvReport(const ReportDocument& document)
{
    std::string out = "\xEF\xBB\xBF";
    out.reserve(64 + document.rows.size() * 160);
    appendRecord(out, document.columns);
    for (const ReportRow& row : document.rows)
        appendRecord(out, row);
    return out;
}

} // namespace corvane::servermodule
