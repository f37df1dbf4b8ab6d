#pragma once

#include "toolkit/export.h"
#include "toolkit/types.h"

#include <QIcon>
#include <QImage>
#include <QRect>

class QPainter;

namespace corvane::toolkit {

class Bitmap;

/// Image i of a glyph strip of count equally wide images (0 = normal, 1 = disabled,
/// 2 = pressed, 3 = down), with the transparent colour left out; a null image when the
/// glyph is empty or i is outside the strip.
CORVANE_TOOLKIT_API QImage glyphImage(const Bitmap& glyph, int count, int index);
/// The glyph as a Qt icon: image 0 for the normal state, image 1 (when there is one) for
/// the disabled state.
CORVANE_TOOLKIT_API QIcon glyphIcon(const Bitmap& glyph, int count);
/// The image count a glyph implies: width / height when the width is a whole multiple of
/// the height (more than four counts as one), else 0 (keep the current count).
CORVANE_TOOLKIT_API int glyphCountOf(const Bitmap& glyph);
/// The dotted focus rectangle of the old toolkit.
CORVANE_TOOLKIT_API void drawFocusRect(QPainter& painter, const QRect& rect);
/// Draws an image leaving out every pixel of the transparent colour.
CORVANE_TOOLKIT_API void drawTransparent(QPainter& painter, int x, int y, const QImage& image, Color transparent);

} // namespace corvane::toolkit
