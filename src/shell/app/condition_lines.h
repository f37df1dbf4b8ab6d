#pragma once

#include "shell/ui/job_source.h"

#include <corvane/variant.h>

#include <vector>

namespace corvane::shell {

/// The conditions of a stored request as "caption = value" lines: `captions` holds pairs
/// [caption text, control name], `values` the value at the same index. A selection
/// panel's range reads "begin ~ final", its list the codes joined by ", "; a caption
/// whose value is empty is left out.
std::vector<ConditionLine> conditionLines(const Variant& captions, const Variant& values);

/// One stored value as the monitor shows it.
std::string conditionValueText(const Variant& value);

} // namespace corvane::shell
