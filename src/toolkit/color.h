#pragma once

#include "toolkit/export.h"
#include "toolkit/types.h"

#include <QColor>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::toolkit {

/// Named colours. System colours resolve through one fixed palette (the classic desktop
/// one), so that painting is the same on every machine and in offscreen tests.
namespace Colors {
constexpr Color rgb(int r, int g, int b) { return Color(std::int32_t(r | (g << 8) | (b << 16))); }
constexpr Color system(int index) { return Color(std::int32_t(0x80000000u | unsigned(index))); }
constexpr Color Black = rgb(0, 0, 0), Maroon = rgb(128, 0, 0), Green = rgb(0, 128, 0), Olive = rgb(128, 128, 0),
                Navy = rgb(0, 0, 128), Purple = rgb(128, 0, 128), Teal = rgb(0, 128, 128), Gray = rgb(128, 128, 128),
                Silver = rgb(192, 192, 192), Red = rgb(255, 0, 0), Lime = rgb(0, 255, 0), Yellow = rgb(255, 255, 0),
                Blue = rgb(0, 0, 255), Fuchsia = rgb(255, 0, 255), Aqua = rgb(0, 255, 255), White = rgb(255, 255, 255);
constexpr Color None = Color(0x1FFFFFFF), Default = Color(0x20000000);
constexpr Color ScrollBar = system(0), Background = system(1), ActiveCaption = system(2), InactiveCaption = system(3),
                Menu = system(4), Window = system(5), WindowFrame = system(6), MenuText = system(7),
                WindowText = system(8), CaptionText = system(9), ActiveBorder = system(10),
                InactiveBorder = system(11), AppWorkSpace = system(12), Highlight = system(13),
                HighlightText = system(14), BtnFace = system(15), BtnShadow = system(16), GrayText = system(17),
                BtnText = system(18), InactiveCaptionText = system(19), BtnHighlight = system(20),
                DkShadow3D = system(21), Light3D = system(22), InfoText = system(23), InfoBk = system(24);
} // namespace Colors

/// The colour as Qt paints it; clNone and clDefault give an invalid QColor.
CORVANE_TOOLKIT_API QColor toQColor(Color color);
CORVANE_TOOLKIT_API Color fromQColor(const QColor& color);
/// The plain 0x00BBGGRR value (system colours resolved), as the old ColorToRGB gives it.
CORVANE_TOOLKIT_API std::int32_t colorToRgb(Color color);
/// "clBtnFace", or nothing for a colour without a name.
CORVANE_TOOLKIT_API std::optional<std::string> colorName(Color color);
CORVANE_TOOLKIT_API std::optional<Color> colorFromName(std::string_view name);

} // namespace corvane::toolkit
