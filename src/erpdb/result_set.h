#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane::erpdb {

/// A statement parameter: SQL NULL, an integer or a UTF-8 text. Parameters are always
/// bound, never spliced into the statement text.
using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
using Params = std::vector<Value>;

/// One cell of a result: nullopt for SQL NULL, otherwise the value as text. Both
/// backends give the same text for the same stored value (integers in decimal).
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct ResultSet {
    std::vector<std::string> columns;
    std::vector<Row> rows;

    bool empty() const { return rows.empty(); }
    /// The index of a column, compared without case; -1 when there is none.
    int columnIndex(std::string_view name) const;
    /// The text of a cell, "" for NULL.
    std::string text(std::size_t row, std::size_t column) const;
};

} // namespace corvane::erpdb
