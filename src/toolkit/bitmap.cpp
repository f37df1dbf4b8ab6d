/*
 * Implements Bitmap as a QImage kept in ARGB32 plus a transparent-colour setting; each change to
 * the picture or its transparency calls changed(), which raises onChange for listeners such as
 * buttons. maskedImage derives the transparent version on demand instead of storing it.
 */
#include "toolkit/bitmap.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"

namespace corvane::toolkit {

Bitmap::Bitmap() = default;

const PropertyTable& Bitmap::properties()
{
    static const PropertyTable table = PropertyTable::derive("TBitmap", Persistent::properties())
                                           .add("Width", &Bitmap::width)
                                           .add("Height", &Bitmap::height)
                                           .add("TransparentColor", &Bitmap::transparentColor, &Bitmap::setTransparentColor)
                                           .add("Transparent", &Bitmap::transparent, &Bitmap::setTransparent);
    return table;
}

void Bitmap::setImage(const QImage& image)
{
    m_image = image.convertToFormat(QImage::Format_ARGB32);
    changed();
}

void Bitmap::setSize(int width, int height)
{
    // A zero or negative side clears the picture instead: setSize(10, 0) leaves it empty.
    if (width <= 0 || height <= 0) {
        clear();
        return;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    m_image = image;
    changed();
}

void Bitmap::clear()
{
    // Clearing an already empty picture raises no onChange.
    if (m_image.isNull())
        return;
    m_image = QImage();
    changed();
}

void Bitmap::assign(const Bitmap& other)
{
    m_image = other.m_image;
    m_transparentColor = other.m_transparentColor;
    m_transparent = other.m_transparent;
    changed();
}

bool Bitmap::loadFromFile(const std::string& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path)))
        return false;
    setImage(image);
    return true;
}

bool Bitmap::loadFromData(std::string_view bytes)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
        return false;
    setImage(image);
    return true;
}

void Bitmap::assignBinary(std::string_view bytes)
{
    // Empty data leaves the picture as it is; non-empty data that Qt cannot read throws
    // PropertyError.
    if (!bytes.empty() && !loadFromData(bytes))
        throw PropertyError("TBitmap: the data is no picture that can be read");
}

Color Bitmap::transparentColor() const
{
    // The stored default value means automatic; an explicit colour, or an empty image, returns the
    // stored value, otherwise the bottom-left pixel is used.
    if (m_transparentColor != Color(0x20000000) || m_image.isNull())
        return m_transparentColor;
    return fromQColor(m_image.pixelColor(0, m_image.height() - 1));
}

void Bitmap::setTransparentColor(Color color)
{
    m_transparentColor = color;
    changed();
}

void Bitmap::setTransparent(bool transparent)
{
    m_transparent = transparent;
    changed();
}

QImage Bitmap::maskedImage() const
{
    if (m_image.isNull() || !m_transparent)
        return m_image;
    QImage out = m_image.convertToFormat(QImage::Format_ARGB32);
    // Only RGB is compared, with alpha masked off, so a pixel matching the key in colour becomes
    // fully transparent (0) whatever its alpha.
    const QRgb key = toQColor(transparentColor()).rgb() & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return out;
}

} // namespace corvane::toolkit
