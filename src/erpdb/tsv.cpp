/*
 * Parses tab-separated text. parse splits the input at line feeds, drops one trailing carriage
 * return from each line, skips blank and "#" lines, and passes the rest to splitLine, which cuts
 * at tabs and undoes the four backslash escapes. The first line kept becomes the header, and each
 * later line must have the same number of cells.
 */
#include "erpdb/tsv.h"

namespace corvane::erpdb {

namespace {

// Starts with one empty cell, so "a\tb\t" gives three cells, the last one empty. An escaped "\t"
// adds a tab inside a cell without starting a new one.
std::vector<std::string> splitLine(std::string_view line, std::string_view source, int lineNo)
{
    std::vector<std::string> cells(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            cells.emplace_back();
        } else if (c == '\\') {
            if (++i == line.size())
                throw TsvError(std::string(source) + ":" + std::to_string(lineNo) + ": a backslash ends the line");
            switch (line[i]) {
            case 't': cells.back() += '\t'; break;
            case 'n': cells.back() += '\n'; break;
            case 'r': cells.back() += '\r'; break;
            case '\\': cells.back() += '\\'; break;
            default:
                throw TsvError(std::string(source) + ":" + std::to_string(lineNo) + ": unknown escape \\"
                               + std::string(1, line[i]));
            }
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

} // namespace

TsvTable TsvTable::parse(std::string_view text, std::string_view source)
{
    TsvTable table;
    // lineNo counts every line, skipped ones too, so an error names the line as it stands in the
    // source.
    int lineNo = 0;
    bool header = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further line feed the rest becomes empty and the loop ends, so a final line
        // feed adds no empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line holding only "\r" is empty by now and skipped. A data row whose first cell starts
        // with "#" is skipped as well, and a line of spaces is not blank.
        if (line.empty() || line.front() == '#')
            continue;
        auto cells = splitLine(line, source, lineNo);
        if (header) {
            table.columns = std::move(cells);
            header = false;
            continue;
        }
        // Input holding only a header gives no rows; empty input gives no columns and no rows.
        if (cells.size() != table.columns.size())
            throw TsvError(std::string(source) + ":" + std::to_string(lineNo) + ": " + std::to_string(cells.size())
                           + " cells, the header has " + std::to_string(table.columns.size()));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace corvane::erpdb
