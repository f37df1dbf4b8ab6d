#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

class TsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A table of UTF-8 text: a header line of column names, then one line per row, cells
/// separated by tabs. In a cell "\t", "\n", "\r" and "\\" stand for a tab, a line feed,
/// a carriage return and a backslash. Blank lines and lines starting with "#" are skipped.
struct TsvTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    /// Raises TsvError naming `source` and the line for a row whose cell count differs
    /// from the header's or an unknown escape.
    static TsvTable parse(std::string_view text, std::string_view source);
};

} // namespace corvane::erpdb
