/*
 * Turns the condition arrays of a stored host request into display text. conditionLines walks the
 * captions and pairs each index with the value at the same index. conditionValueText renders one
 * value, telling a selection panel's range or list from a plain value by the mark in the array's
 * first element. Arrays may start at any low bound, so every index is taken from lowBound and
 * highBound.
 */
#include "shell/app/condition_lines.h"

namespace corvane::shell {

namespace {

// A selection panel's value is an array whose first element marks its kind.
constexpr char RangeMark = '\x04';
constexpr char ListMark = '\x05';

// Returns the element at the low bound; the array must not be empty.
const Variant& first(const Variant& array)
{
    return array.at(array.lowBound());
}

// Reduces nested arrays to their first element, so a caption pair [caption, control] gives the
// caption and a list row [code, ...] its code; an empty array gives "".
std::string scalarText(const Variant& value)
{
    if (value.isArray())
        return value.elementCount() == 0 ? std::string() : scalarText(first(value));
    return value.toText();
}

bool isOneDimensional(const Variant& value)
{
    return value.isArray() && value.dimensions() == 1 && value.elementCount() > 0;
}

} // namespace

std::string conditionValueText(const Variant& value)
{
    // A plain value gives its text; an empty or multi-dimensional array gives "".
    if (!isOneDimensional(value))
        return value.isArray() ? std::string() : value.toText();
    const std::int32_t low = value.lowBound();
    const std::string mark = scalarText(first(value));
    if (mark.size() == 1 && mark[0] == RangeMark) {
        // A missing begin or final reads as empty: [mark, "1001"] gives "1001 ~ ", and a range
        // with both ends empty gives "".
        const std::string begin = value.highBound() >= low + 1 ? scalarText(value.at(low + 1)) : std::string();
        const std::string final = value.highBound() >= low + 2 ? scalarText(value.at(low + 2)) : std::string();
        return begin.empty() && final.empty() ? std::string() : begin + " ~ " + final;
    }
    // A list's rows (each with its code first), or any other array: its elements' texts.
    const std::int32_t from = mark.size() == 1 && mark[0] == ListMark ? low + 1 : low;
    // A list skips its mark, so [mark, ["1001"], ["2001", "x"]] gives "1001, 2001"; elements whose
    // text is empty are left out.
    std::string joined;
    for (std::int32_t i = from; i <= value.highBound(); ++i) {
        const std::string code = scalarText(value.at(i));
        if (code.empty())
            continue;
        joined += (joined.empty() ? "" : ", ") + code;
    }
    return joined;
}

std::vector<ConditionLine> conditionLines(const Variant& captions, const Variant& values)
{
    std::vector<ConditionLine> lines;
    if (!isOneDimensional(captions))
        return lines;
    const bool hasValues = isOneDimensional(values);
    for (std::int32_t i = captions.lowBound(); i <= captions.highBound(); ++i) {
        // A caption without a value at its index is skipped.
        if (!hasValues || i < values.lowBound() || i > values.highBound())
            continue;
        const std::string caption = scalarText(captions.at(i));
        std::string value = conditionValueText(values.at(i));
        if (caption.empty() || value.empty())
            continue;
        lines.push_back({caption, std::move(value)});
    }
    return lines;
}

} // namespace corvane::shell
