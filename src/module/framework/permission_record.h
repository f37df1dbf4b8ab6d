#pragma once

#include <corvane/variant.h>

#include <string>

namespace corvane::module {

/// What the form keeps of the server's permission record (GetPower): the two lookup
/// flags and the data scope the lookups and checks carry.
struct PermissionRecord {
    /// The 7th and 8th characters of the fourth comma-separated item of element 1 are
    /// not "N"; a missing character or an unreadable record counts as "N".
    bool lookupFlag7 = false;
    bool lookupFlag8 = false;
    /// Element 4, chr(3), element 5[0], chr(3), then element 5[i] and chr(3) for i = 1 to
    /// element 5[0]; empty when the record cannot be read.
    std::u16string baseLimited;
};

PermissionRecord readPermissionRecord(const Variant& power);

} // namespace corvane::module
