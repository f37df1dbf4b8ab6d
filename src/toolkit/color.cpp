/*
 * Converts the toolkit's Color values to and from Qt colours, plain RGB values and the old "cl..."
 * names. A Color is a 32-bit value: if its top bit is set, its low byte indexes the fixed
 * systemPalette; otherwise its low 24 bits hold 0x00BBGGRR. toQColor goes through colorToRgb.
 * colorName and colorFromName both scan namedColors in table order. colorNames wraps those two as
 * an IntegerNames pair for property tables.
 */
#include "toolkit/color.h"

#include "toolkit/component.h"
#include "toolkit/property_table.h"
#include "platform/text.h"

#include <iterator>

namespace corvane::toolkit {

namespace {

// Stores the value unsigned, so system colours with the high bit set compare directly against the
// unsigned value that colorName builds.
struct NamedColor {
    const char* name;
    std::uint32_t value;
};

// Some names share a value: clSilver and clLtGray are both 0xC0C0C0, and clGray and clDkGray are
// both 0x808080. colorName returns whichever is listed first, so it gives clSilver and clGray.
constexpr NamedColor namedColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080}, {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000}, {"clBackground", 0x80000001}, {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003}, {"clMenu", 0x80000004}, {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006}, {"clMenuText", 0x80000007}, {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009}, {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D}, {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F}, {"clBtnShadow", 0x80000010}, {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012}, {"clInactiveCaptionText", 0x80000013}, {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015}, {"cl3DLight", 0x80000016}, {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018}, {"clHotLight", 0x8000001A}, {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C}, {"clMenuHighlight", 0x8000001D}, {"clMenuBar", 0x8000001E},
};

// The classic desktop palette, by system colour index (0x00BBGGRR).
constexpr std::uint32_t systemPalette[] = {
    0xC8C8C8, 0x000000, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4,
    0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31,
    0xC8D0D4,
};

} // namespace

std::int32_t colorToRgb(Color color)
{
    // Casting through int32 to uint32 turns the sign bit into the 0x80000000 flag tested below.
    const auto v = std::uint32_t(static_cast<std::int32_t>(color));
    if (v & 0x80000000u) {
        // Only the low byte is used. For example, clBtnFace 0x8000000F gives index 15. The palette
        // has 31 entries, so any index of 31 or more resolves to 0, which is black.
        const std::uint32_t index = v & 0xFF;
        return index < std::size(systemPalette) ? std::int32_t(systemPalette[index]) : 0;
    }
    // Masking means clNone (0x1FFFFFFF) yields 0xFFFFFF and clDefault yields 0, so callers that
    // need to tell them apart must test for them first, as toQColor does.
    return std::int32_t(v & 0xFFFFFF);
}

QColor toQColor(Color color)
{
    // These two are handled before colorToRgb, because its masking would turn them into ordinary
    // colours.
    if (color == Colors::None || color == Colors::Default)
        return QColor();
    const std::int32_t v = colorToRgb(color);
    // Red sits in the low byte. For example, clRed 0x0000FF gives QColor(255, 0, 0).
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

Color fromQColor(const QColor& color)
{
    // An invalid QColor comes back as None, so Default does not survive a round trip through
    // toQColor and fromQColor.
    if (!color.isValid())
        return Colors::None;
    return Colors::rgb(color.red(), color.green(), color.blue());
}

// The match is exact on the whole value. For example, rgb(128, 0, 0) = 0x000080 gives "clMaroon",
// and a value missing from the table gives nullopt.
std::optional<std::string> colorName(Color color)
{
    const auto v = std::uint32_t(static_cast<std::int32_t>(color));
    for (const NamedColor& c : namedColors)
        if (c.value == v)
            return std::string(c.name);
    return std::nullopt;
}

// Matching ignores case, so "CLBTNFACE" finds clBtnFace.
std::optional<Color> colorFromName(std::string_view name)
{
    for (const NamedColor& c : namedColors)
        if (platform::equalsNoCase(c.name, name))
            return Color(std::int32_t(c.value));
    return std::nullopt;
}

const IntegerNames& colorNames()
{
    // Built once, on first use. Values are narrowed to int32, so system colours come back as
    // negative int64 values; for example, clBtnFace becomes -2147483633.
    static const IntegerNames names{
        [](std::int64_t v) { return colorName(Color(std::int32_t(v))); },
        [](std::string_view name) -> std::optional<std::int64_t> {
            if (auto c = colorFromName(name))
                return std::int64_t(static_cast<std::int32_t>(*c));
            return std::nullopt;
        }};
    return names;
}

} // namespace corvane::toolkit
