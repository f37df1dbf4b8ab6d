#pragma once

#include <corvane/variant.h>

#include <optional>

namespace corvane::module {

/// A request the host passes to an open form, taken apart: [mode, [use names,
/// conditions]]. Mode 0 applies, 1 applies and presses OK, 2 does the same silently,
/// above 2 runs a command of the form.
struct HostRequestParts {
    /// A mode that is no number is taken as 0 ("apply only").
    int mode = 0;
    /// Element 1 is an array of at least one element.
    bool hasBody = false;
    /// The body's element 0 as a boolean; false when it is no boolean.
    bool useNames = true;
    /// The body's element 1, when it is an array.
    std::optional<Variant> conditions;

    /// The messages the form shows: modes 0 and 1.
    bool interactive() const { return mode == 0 || mode == 1; }
};

/// nullopt when the request is not a one-dimensional array with at least one element.
std::optional<HostRequestParts> readHostRequest(const Variant& request);

} // namespace corvane::module
