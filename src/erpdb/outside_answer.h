#pragma once

#include "erpdb/result_set.h"

#include <cstddef>
#include <string_view>

namespace corvane::erpdb {

/// What one statement from outside may answer. More is refused, not cut: a cut answer
/// would read as a whole one.
inline constexpr std::size_t MaxOutsideValueBytes = 1u << 20;
inline constexpr std::size_t MaxOutsideRows = 100'000;
inline constexpr std::size_t MaxOutsideAnswerBytes = 16u << 20;

/// Tables the generic reader never sees: password hashes, and the job requests, condition
/// schemes and sessions of every user.
bool isHiddenFromOutside(std::string_view table);

/// Collects the rows of an outside answer and raises RefusedStatement as soon as one
/// passes a limit.
class OutsideAnswer {
public:
    void addColumn(std::string name) { m_result.columns.push_back(std::move(name)); }
    void addRow(Row row);
    ResultSet take() { return std::move(m_result); }

private:
    ResultSet m_result;
    std::size_t m_bytes = 0;
};

} // namespace corvane::erpdb
