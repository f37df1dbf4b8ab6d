/*
 * Sets the moving date conditions of a periodic job's option values for one run. ResolveFirstRun
 * copies the value array, reads each relative-date entry and writes the run date, moved by the
 * entry's begin and end rules, into the indexed condition; startOf supplies the run date when none
 * is given.
 */
#include "schedule/dynamic_fields.h"

#include "schedule/relative_date.h"

#include <exception>
#include <stdexcept>

namespace corvane::schedule {

namespace {

// The cycle's start date: element 0 of the range array, element 3 of the periodic array.
std::string startOf(const Variant& periodic)
{
    // Element 3 is read only when the array has at least four elements from its low bound.
    if (!periodic.isArray() || periodic.highBound() < periodic.lowBound() + 3)
        return {};
    const Variant& range = periodic.at(periodic.lowBound() + 3);
    return range.isArray() && range.bounds(1).count() >= 1 ? range.at(range.lowBound()).toText() : std::string();
}

} // namespace

Variant ResolveFirstRun(const Variant& values, const Variant& periodic, const Variant& dynamicFields,
                        const std::string& runDate)
{
    try {
        Variant result = values;
        const std::string run = runDate.empty() ? startOf(periodic) : runDate;
        const std::int32_t low = dynamicFields.lowBound();
        const std::int32_t count = dynamicFields.at(low).toInt32();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto entry = RelativeDateEntry::parse(dynamicFields.at(low + i).toText());
            if (!entry)
                throw std::invalid_argument("an unreadable dynamic field");
            // A date control that no option caption names sends no value to move.
            if (!entry->conditionIndex)
                continue;
            // A field that is not "D" moves from the first six digits, "YYYYMM", of the run date.
            const std::string base = entry->valueType == "D" ? run : run.substr(0, 6);
            const auto moved = [&](const DateRule& rule) { return rule.moves() ? rule.apply(base) : base; };
            Variant& value = result.at(*entry->conditionIndex);
            // A single value is replaced whole; a range takes its begin and end at elements 1 and
            // 2.
            if (!entry->range) {
                if (entry->begin.changes)
                    value = Variant(moved(entry->begin));
                continue;
            }
            if (entry->begin.changes)
                value.at(value.lowBound() + 1) = Variant(moved(entry->begin));
            if (entry->end.changes)
                value.at(value.lowBound() + 2) = Variant(moved(entry->end));
        }
        return result;
    } catch (const std::exception&) {
        return Variant("");
    }
}

} // namespace corvane::schedule
