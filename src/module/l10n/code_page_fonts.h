#pragma once

#include <string>

namespace corvane::module {

/// The forms ask for "SimSun" (and its Chinese name) with a character set: 134 for
/// simplified (GB2312) or 136 for traditional (Big5) Chinese. This makes those names show
/// with the matching installed family (Noto Serif CJK SC or TC, or the nearest one the
/// machine has). Qt substitutes by family name only, so the character set applied last
/// decides for every "SimSun" font of the process; a process shows one interface code
/// page. Needs a QGuiApplication; does nothing without one.
void useCodePageFonts(int charset);

/// The installed family that "SimSun" of that character set shows with; "" when the
/// machine has no Chinese font (or there is no QGuiApplication).
std::string codePageFontFamily(int charset);

} // namespace corvane::module
