/*
 * Cuts a glyph strip into Qt images and icons, draws a dotted focus rectangle, and draws an image
 * with one colour made transparent.
 */
#include "toolkit/painting.h"

#include "toolkit/bitmap.h"
#include "toolkit/color.h"

#include <QPainter>
#include <QPixmap>

namespace corvane::toolkit {

QImage glyphImage(const Bitmap& glyph, int count, int index)
{
    if (glyph.empty() || count < 1 || index < 0 || index >= count)
        return QImage();
    // Each image is width/count pixels wide. For example, a 64×16 strip with count 4 gives
    // 16-pixel images, and image 2 starts at x = 32. A strip narrower than count gives w = 0 and a
    // null image.
    const int w = glyph.width() / count;
    if (w <= 0)
        return QImage();
    return glyph.maskedImage().copy(index * w, 0, w, glyph.height());
}

QIcon glyphIcon(const Bitmap& glyph, int count)
{
    QIcon icon;
    const QImage normal = glyphImage(glyph, count, 0);
    if (normal.isNull())
        return icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    const QImage disabled = glyphImage(glyph, count, 1);
    if (!disabled.isNull())
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

int glyphCountOf(const Bitmap& glyph)
{
    if (glyph.empty() || glyph.height() <= 0 || glyph.width() % glyph.height() != 0)
        return 0;
    const int n = glyph.width() / glyph.height();
    // For example, 48×16 gives 3, 80×16 (five images) gives 1, and 50×16 gives 0.
    return n > 4 ? 1 : n;
}

void drawFocusRect(QPainter& painter, const QRect& rect)
{
    painter.save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel outline inside rect, since drawRect's pen reaches one
    // pixel past the right and bottom edges.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void drawTransparent(QPainter& painter, int x, int y, const QImage& image, Color transparent)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Only the RGB parts are compared, so a pixel matches whatever its alpha; each match becomes
    // fully transparent.
    const QRgb key = toQColor(transparent).rgb() & 0xFFFFFF;
    for (int row = 0; row < out.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int col = 0; col < out.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key)
                line[col] = 0;
    }
    painter.drawImage(x, y, out);
}

} // namespace corvane::toolkit
