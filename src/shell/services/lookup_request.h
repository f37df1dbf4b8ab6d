#pragma once

#include <corvane/variant.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::shell {

/// The 19-element request that the lookup window's F2GetData receives (bounds 0..18):
/// 0 table code, 1 kind, 2 filter array or Empty, 3 multi-row flag, 4 the control's
/// text, 5 company, 6 database name, 7 window handle, 8 the integer 1, 9 false,
/// 10 product, 11..13 "", 14 data scope (BaseLimited), 15 and 16 the permission flags
/// 8 and 7, 17 the manager, 18 the user.
struct LookupRequest {
    std::string table;
    std::string kind;
    std::vector<std::string> filter;
    bool multiSelect = false;
    std::string text;
    std::string companyId;
    std::string dbName;
    std::int64_t window = 0;
    std::int64_t productId = 0;
    std::string baseLimited;
    bool flag8 = false;
    bool flag7 = false;
    Variant manager;
    std::string userId;

    /// Raises DispatchError naming the element that has the wrong shape.
    static LookupRequest parse(const Variant& request);
};

} // namespace corvane::shell
