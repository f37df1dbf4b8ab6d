#pragma once

#include "toolkit/event.h"
#include "toolkit/export.h"
#include "toolkit/persistent.h"
#include "toolkit/types.h"

#include <QImage>

#include <string>

namespace corvane::toolkit {

/// A picture with a transparent colour, as button glyphs use it: the transparent colour
/// is the bottom-left pixel unless set (clDefault = automatic).
class CORVANE_TOOLKIT_API Bitmap : public Persistent {
public:
    Bitmap();
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    bool empty() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    /// A blank picture of that size filled with white (empty for a size of 0).
    void setSize(int width, int height);
    void clear();
    void assign(const Bitmap& other);
    /// Reads PNG, BMP or any format Qt reads; false (picture unchanged) when it cannot.
    bool loadFromFile(const std::string& path);
    bool loadFromData(std::string_view bytes);

    Color transparentColor() const;
    void setTransparentColor(Color color);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    /// The image with the transparent colour made fully transparent.
    QImage maskedImage() const;

    void assignBinary(std::string_view bytes) override;

    Event<void(Bitmap&)> onChange;

private:
    void changed() { onChange(*this); }
    QImage m_image;
    Color m_transparentColor = Color(0x20000000);
    bool m_transparent = true;
};

} // namespace corvane::toolkit
