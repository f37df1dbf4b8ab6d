#pragma once

// Relative dates: how a stored date condition moves with its base date (today for a
// scheme, the run date for a periodic job).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::schedule {

/// The base date (eight digits, or a year and month of six) moved by `offset` units
/// ("0" weeks, "1" months) and then by `operation`: "0" `days` days more, "1" the first
/// day of that week (Sunday) or month, "2" its last day (Saturday, or the month's end).
/// A year and month moves by `offset` months only and stays six digits. "" for an
/// empty or unreadable base.
std::string ShiftDate(std::string_view base, int offset, std::string_view unit, int days, std::string_view operation);

/// One rule of a relative-date entry: whether the date changes, and how.
struct DateRule {
    bool changes = false;
    int offset = 0;        ///< -99..99
    std::string unit = "0";      ///< "0" weeks, "1" months
    std::string operation = "0"; ///< "0" add days, "1" first day, "2" last day
    int days = 0;          ///< -999..999

    /// A ticked rule that moves the date at all (offset, operation and days not all 0).
    bool moves() const { return changes && (offset != 0 || operation != "0" || days != 0); }
    std::string apply(const std::string& date) const { return ShiftDate(date, offset, unit, days, operation); }
};

/// A relative-date entry, chr(3)-separated tokens: a range entry ("0", name, begin rule,
/// end rule, value type) for a date range, a single entry ("1", name, rule, value type)
/// for one date; periodic requests add the condition's index at the end.
struct RelativeDateEntry {
    bool range = false;
    std::string name;
    DateRule begin;  ///< the rule of a single entry
    DateRule end;    ///< range entries only
    std::string valueType = "D"; ///< "D" eight-digit dates, "M" year and month
    std::optional<int> conditionIndex;

    /// nullopt for a text that is not an entry.
    static std::optional<RelativeDateEntry> parse(std::string_view text);
    std::string text() const;
};

} // namespace corvane::schedule
