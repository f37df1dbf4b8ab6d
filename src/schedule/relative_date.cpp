/*
 * Moves dates by relative rules, and reads and writes relative-date entries as Separator-joined
 * tokens. ShiftDate does the date arithmetic through the date-text helpers. ruleAt reads the five
 * tokens of one rule and appendRule writes them back in the same order. RelativeDateEntry::parse
 * and text build on these two for the begin rule and, in a range entry, for the end rule.
 */
#include "schedule/relative_date.h"

#include "schedule/date_text.h"

#include "platform/text.h"


#include <cstdio>

namespace corvane::schedule {

namespace {

constexpr char Separator = '\x03';

std::string yearMonth(const std::string& eightDigits)
{
    // Keeps the first six digits and gives "" for anything else, so a failed month move stays "".
    return eightDigits.size() == 8 ? eightDigits.substr(0, 6) : std::string();
}

std::optional<int> number(const std::vector<std::string>& tokens, std::size_t i)
{
    if (i >= tokens.size())
        return std::nullopt;
    const auto value = platform::parseDecimal(platform::trimmed(tokens[i]));
    // The range check before the cast keeps the value inside int.
    if (!value || *value < -100000 || *value > 100000)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<DateRule> ruleAt(const std::vector<std::string>& tokens, std::size_t first)
{
    // A rule occupies tokens first..first+4, so index first+4 must exist.
    if (first + 4 >= tokens.size())
        return std::nullopt;
    DateRule rule;
    // Any token other than "Y" reads as not ticked.
    rule.changes = tokens[first] == "Y";
    const auto offset = number(tokens, first + 1);
    const auto days = number(tokens, first + 4);
    if (!offset || !days)
        return std::nullopt;
    rule.offset = *offset;
    rule.unit = tokens[first + 2];
    rule.operation = tokens[first + 3];
    rule.days = *days;
    return rule;
}

void appendRule(std::string& text, const DateRule& rule)
{
    for (const std::string& token : {std::string(rule.changes ? "Y" : "N"), std::to_string(rule.offset), rule.unit,
                                     rule.operation, std::to_string(rule.days)})
        text += Separator + token;
}

} // namespace

std::string ShiftDate(std::string_view base, int offset, std::string_view unit, int days, std::string_view operation)
{
    // Bases of 0 to 5 characters give "". Six characters get "01" added so the month move has a
    // full date, and yearMonth drops the day again.
    if (base.size() < 7) {
        // A year and month: whole months only.
        if (base.size() != 6)
            return {};
        return yearMonth(AddToDateText(Variant(std::string(base) + "01"), "M", offset));
    }
    const double date = DateTextToDate(base);
    if (date == 0)
        return {};
    // In months, operation "0" adds `days` after the move, "1" gives the 1st, and any other value
    // gives the month's last day, e.g. "202402" + "29".
    if (unit == "1") {
        const std::string moved = AddToDateText(Variant(std::string(base)), "M", offset);
        if (moved.empty() || operation == "0")
            return moved.empty() ? moved : AddToDateText(Variant(moved), "D", days);
        const std::string month = moved.substr(0, 6);
        if (operation == "1")
            return month + "01";
        char last[3];
        std::snprintf(last, sizeof last, "%.2d",
                      DaysInMonth(std::stoi(moved.substr(0, 4)), std::stoi(moved.substr(4, 2))));
        return month + last;
    }
    if (operation != "0") {
        const double moved = date + 7.0 * offset;
        // DayOfWeek counts Sunday as 1: for a Wednesday (4), "1" goes back 3 days to Sunday and
        // any other operation goes 3 days on to Saturday.
        const double target = operation == "1" ? moved - DayOfWeek(moved) + 1 : moved + 7 - DayOfWeek(moved);
        return DateToDateText(target);
    }
    // Weeks and days are added in one step, e.g. offset -2 with days 3 moves -11 days.
    return AddToDateText(Variant(std::string(base)), "D", 7LL * offset + days);
}

std::optional<RelativeDateEntry> RelativeDateEntry::parse(std::string_view text)
{
    const std::vector<std::string> tokens = platform::split(text, Separator);
    if (tokens.size() < 2 || (tokens[0] != "0" && tokens[0] != "1"))
        return std::nullopt;
    RelativeDateEntry entry;
    // "0" marks a range entry and "1" a single one.
    entry.range = tokens[0] == "0";
    entry.name = tokens[1];
    const auto begin = ruleAt(tokens, 2);
    if (!begin)
        return std::nullopt;
    entry.begin = *begin;
    // The value type follows the begin rule at token 7, or the end rule at token 12.
    std::size_t next = 7;
    if (entry.range) {
        const auto end = ruleAt(tokens, 7);
        if (!end)
            return std::nullopt;
        entry.end = *end;
        next = 12;
    }
    if (next >= tokens.size())
        return std::nullopt;
    entry.valueType = tokens[next];
    // A missing or unreadable index leaves conditionIndex empty without failing the parse.
    entry.conditionIndex = number(tokens, next + 1);
    return entry;
}

std::string RelativeDateEntry::text() const
{
    // Writes tokens in the order parse reads them and adds the condition index only when one is
    // present.
    std::string out = (range ? "0" : "1") + std::string(1, Separator) + name;
    appendRule(out, begin);
    if (range)
        appendRule(out, end);
    out += Separator + valueType;
    if (conditionIndex)
        out += Separator + std::to_string(*conditionIndex);
    return out;
}

} // namespace corvane::schedule
