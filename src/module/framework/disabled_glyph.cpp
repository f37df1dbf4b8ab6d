/*
 * Generates the greyed second image for toolkit buttons that carry a single glyph. opaqueGlyph
 * first flattens alpha into the button's transparent colour. MakeDisabledGlyph marks the shape
 * pixels on that flattened copy and paints them twice for an embossed look. WidenGlyph places the
 * original and disabled images side by side. CompleteButtonGlyph reaches the Glyph bitmap and
 * NumGlyphs only through published properties, stores the widened strip and sets the count to 2,
 * so the disabled image becomes the second glyph.
 */
#include "module/framework/disabled_glyph.h"

#include "toolkit/bitmap.h"
#include "toolkit/color.h"
#include "toolkit/property_table.h"

#include <QPainter>

#include <algorithm>
#include <exception>
#include <vector>

namespace corvane::module {

namespace {

QRgb rgbOf(toolkit::Color color)
{
    // colorToRgb yields red in the low byte and blue in bits 16 to 23, and the shifts unpack that
    // into Qt's order; for example, 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0.
    const std::int32_t bgr = toolkit::colorToRgb(color);
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The glyph in 24-bit colour: fully transparent pixels become the transparent colour.
QImage opaqueGlyph(const QImage& glyph, QRgb transparent)
{
    // Converting to ARGB32 first gives every pixel a readable alpha whatever the source format.
    // Each pixel is then forced opaque, and fully transparent ones take the transparent colour so
    // later RGB comparisons find them.
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) == 0 ? (transparent | 0xFF000000u) : (line[x] | 0xFF000000u);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

GlyphColors buttonGlyphColors()
{
    return {rgbOf(toolkit::Colors::BtnFace), rgbOf(toolkit::Colors::BtnHighlight), rgbOf(toolkit::Colors::BtnShadow)};
}

QImage MakeDisabledGlyph(const QImage& glyph, QRgb transparent, const GlyphColors& colors)
{
    const QImage g = opaqueGlyph(glyph, transparent);
    const int w = g.width();
    const int h = g.height();
    // Alpha is masked off on both sides, so only RGB decides transparency.
    const QRgb t = transparent & 0xFFFFFF;
    auto isTransparent = [&](int x, int y) {
        // Clamping maps an outside neighbour onto the border pixel itself, which is already known
        // to be opaque, so the image edge never makes a light pixel part of the shape.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return (g.pixel(x, y) & 0xFFFFFF) == t;
    };

    std::vector<bool> marked(std::size_t(w) * std::size_t(h), false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (isTransparent(x, y))
                continue;
            const QRgb p = g.pixel(x, y);
            // For example, (100,100,100) sums to 300 and is always marked. (200,200,200) sums to
            // 600 and is marked only when a direct neighbour has the transparent colour.
            const bool dark = qRed(p) + qGreen(p) + qBlue(p) < 384;
            marked[std::size_t(y) * w + x] = dark || isTransparent(x, y - 1) || isTransparent(x, y + 1)
                                             || isTransparent(x - 1, y) || isTransparent(x + 1, y);
        }
    }

    QImage result(w, h, QImage::Format_RGB32);
    result.fill(colors.face);
    // The highlight pass runs first, shifted by one, and the shadow pass then overwrites at the
    // same place. Highlight therefore stays visible only where no marked pixel covers it, along
    // the lower-right edges.
    for (const auto& [dx, colour] : {std::pair{1, colors.highlight}, std::pair{0, colors.shadow}}) {
        // The y + dx < h and x + dx < w bounds keep the shifted pixel inside the image, so marks
        // in the last row and column draw no highlight.
        for (int y = 0; y + dx < h; ++y) {
            for (int x = 0; x + dx < w; ++x) {
                if (marked[std::size_t(y) * w + x])
                    result.setPixel(x + dx, y + dx, colour);
            }
        }
    }
    return result;
}

QImage WidenGlyph(const QImage& glyph, QRgb transparent, const GlyphColors& colors)
{
    const QImage g = opaqueGlyph(glyph, transparent);
    QImage widened(g.width() * 2, g.height(), QImage::Format_RGB32);
    // Both drawn halves cover the whole strip; the fill only gives any pixel left unpainted the
    // transparent colour.
    widened.fill(transparent | 0xFF000000u);
    QPainter painter(&widened);
    painter.drawImage(0, 0, g);
    painter.drawImage(g.width(), 0, MakeDisabledGlyph(g, transparent, colors));
    painter.end();
    return widened;
}

bool CompleteButtonGlyph(toolkit::Persistent& button)
{
    const toolkit::PropertyInfo* glyphProperty = toolkit::findProperty(button, "Glyph");
    const toolkit::PropertyInfo* countProperty = toolkit::findProperty(button, "NumGlyphs");
    // Both properties must be published with the expected kinds; otherwise the button is left
    // untouched.
    if (!glyphProperty || glyphProperty->kind() != toolkit::PropertyKind::Class || !countProperty
        || countProperty->kind() != toolkit::PropertyKind::Integer)
        return false;
    auto* glyph = dynamic_cast<toolkit::Bitmap*>(glyphProperty->object(button));
    if (!glyph || glyph->empty())
        return false;
    try {
        // Only a count of exactly 1 is widened, so a second call after success returns false and
        // changes nothing.
        if (countProperty->ordinal(button) != 1)
            return false;
        const QRgb transparent = rgbOf(glyph->transparentColor());
        // The strip is stored before the count is raised to 2; any exception from these calls
        // yields false.
        glyph->setImage(WidenGlyph(glyph->image(), transparent, buttonGlyphColors()));
        countProperty->setOrdinal(button, 2);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace corvane::module
