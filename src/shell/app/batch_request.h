#pragma once

#include <corvane/variant.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {
class Form;
}

namespace corvane::shell {

/// A batch job that cannot be used: malformed JSON, a value of the wrong shape, a
/// control the form does not have. The text says which and where.
class BatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One condition value of a batch job, by the JSON it came from:
///   "text" or 12      → a text (a number is written in decimal)
///   true / false      → a check box or radio button
///   {"item": 9}       → the item index of a combo box or radio group
///   {"begin": "1001", "final": "2004"} → a selection panel's range
///   {"rows": [["1001"], ["2001", "..."]]} or {"rows": ["1001", "2001"]} → its list
struct BatchValue {
    enum class Kind { Text, Flag, Item, Range, List };
    Kind kind = Kind::Text;
    std::string text;
    bool flag = false;
    std::int64_t item = 0;
    std::string begin;
    std::string final;
    std::vector<std::vector<std::string>> rows;
};

struct BatchCondition {
    std::string control;
    BatchValue value;
};

/// A job for `corvane-shell --batch`:
///
///     {"program": "BANKLIST", "mode": 2,
///      "conditions": {"cbo01": {"item": 8}, "sp02": {"begin": "1001", "final": "9004"},
///                     "rdoQueue": true}}
///
/// Controls are set in the order of their names. "program" and "edition" may instead
/// come from --program and --edition; "mode" is 2 (submit, the submission
/// message recorded but not shown), the only mode a job without a user can take.
struct BatchRequest {
    std::string program;
    /// "edition": that edition of the program's plug-in ("7.0"); empty: the newest.
    std::string edition;
    std::int32_t mode = 2;
    std::vector<BatchCondition> conditions;

    /// Raises BatchError.
    static BatchRequest parse(std::string_view json);

    /// Sets the named controls of the form from the values: all names are checked
    /// first, and a job naming a control the form lacks, or giving a value the control
    /// cannot take, changes nothing and raises BatchError naming every such control.
    void applyTo(toolkit::Form& form) const;

    /// The host request [mode, [true, [captions, values]]]: conditions by control
    /// name, each caption the pair [control name, control name], each value as the
    /// condition arrays carry it (a range as [chr(4), begin, final], a list as
    /// [chr(5), rows...]).
    Variant hostRequest() const;
};

} // namespace corvane::shell
