#pragma once

#include <string>
#include <string_view>

namespace corvane::platform {

// Names (settings keys, registry paths, member and class names, file names) compare
// without regard to case for ASCII letters only; other bytes compare exactly.

char lowerAscii(char c);
std::string lowered(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
/// Without leading and trailing blanks (space, tab, CR, LF, VT, FF).
std::string_view trimmed(std::string_view text);

} // namespace corvane::platform
