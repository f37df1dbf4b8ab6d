#pragma once

#include <QImage>
#include <QRgb>

namespace corvane::toolkit {
class Persistent;
}

namespace corvane::module {

/// The colours a disabled glyph is embossed with.
struct GlyphColors {
    QRgb face;      ///< the background (button face)
    QRgb highlight; ///< the shape, one pixel down and right
    QRgb shadow;    ///< the shape itself
};
/// The toolkit's button face, highlight and shadow colours.
GlyphColors buttonGlyphColors();

/// The grey, embossed image of a glyph for a disabled button. A pixel of the glyph
/// belongs to the shape when it is not the transparent colour and is dark (red + green +
/// blue below 384), or is light and has the transparent colour directly above, below,
/// left or right of it (the edge counts as its own neighbour). The image is the face
/// colour with the shape painted in the highlight colour at (1, 1), then in the shadow
/// colour at (0, 0). Fully transparent pixels count as the transparent colour.
QImage MakeDisabledGlyph(const QImage& glyph, QRgb transparent, const GlyphColors& colors);

/// The glyph strip of two images: the glyph at the left and its disabled image at the
/// right, on the transparent colour.
QImage WidenGlyph(const QImage& glyph, QRgb transparent, const GlyphColors& colors);

/// Gives a button with exactly one glyph (its "Glyph" bitmap and "NumGlyphs" published)
/// the generated disabled image as its second glyph. False when the button has no such
/// properties, no glyph, or already more than one.
bool CompleteButtonGlyph(toolkit::Persistent& button);

} // namespace corvane::module
