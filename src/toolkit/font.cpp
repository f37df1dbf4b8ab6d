/*
 * Holds a control's font as five fields and exposes them as C++ accessors and, through
 * properties(), as a "TFont" property table built on Persistent's. Every setter ignores a value
 * equal to the stored one; otherwise it stores the value and raises onChange through changed().
 * assign copies all fields and raises the event once. Size and Height are two views of the single
 * m_height field, and toQFont turns the fields into a QFont.
 */
#include "toolkit/font.h"

#include "toolkit/property_table.h"

#include <cmath>

namespace corvane::toolkit {

namespace {
// MulDiv rounding, as the old toolkit converts between points and pixels.
int mulDiv(int a, int b, int c)
{
    // lround rounds halves away from zero: mulDiv(11, 72, 96) is 8.25, which gives 8.
    return int(std::lround(double(a) * b / c));
}
} // namespace

Font::Font() = default;

const PropertyTable& Font::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TFont", Persistent::properties())
            .add("Charset", &Font::charset, &Font::setCharset)
            .add("Color", &Font::color, &Font::setColor)
            .add("Height", &Font::height, &Font::setHeight)
            .add("Name", &Font::name, &Font::setName)
            .add("Size", &Font::size, &Font::setSize)
            .addSet("Style", &Font::style, &Font::setStyle, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    return table;
}

int Font::size() const
{
    // A negative height is in pixels and is converted to points at 72 per inch, so -11 gives 8.
    // Zero or a positive height is returned as it is.
    return m_height < 0 ? mulDiv(-m_height, 72, PixelsPerInch) : m_height;
}

void Font::setSize(int points)
{
    // Always stores a negative pixel height: 8 points is 8 * 96 / 72 = 10.67, rounded to 11 and
    // stored as -11.
    setHeight(-mulDiv(points, PixelsPerInch, 72));
}

void Font::setName(const std::string& name)
{
    if (name == m_name || name.empty())
        return;
    m_name = name;
    changed();
}

void Font::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    changed();
}

void Font::setCharset(int charset)
{
    if (charset == m_charset)
        return;
    // Only the low byte is kept, so 390 is stored as 134.
    m_charset = charset & 0xFF;
    changed();
}

void Font::setColor(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    changed();
}

void Font::setStyle(FontStyles style)
{
    if (style == m_style)
        return;
    m_style = style;
    changed();
}

void Font::assign(const Font& other)
{
    // Equal fonts raise no onChange. The other font's onChange handler is not copied, only the
    // five fields.
    if (sameAs(other))
        return;
    m_name = other.m_name;
    m_height = other.m_height;
    m_charset = other.m_charset;
    m_color = other.m_color;
    m_style = other.m_style;
    changed();
}

bool Font::sameAs(const Font& other) const
{
    return m_name == other.m_name && m_height == other.m_height && m_charset == other.m_charset
        && m_color == other.m_color && m_style == other.m_style;
}

QFont Font::toQFont() const
{
    QFont f(QString::fromStdString(m_name));
    // A height of zero leaves the size QFont picked.
    if (m_height < 0)
        f.setPixelSize(-m_height);
    else if (m_height > 0)
        f.setPointSize(m_height);
    f.setBold(m_style.has(FontStyle::Bold));
    f.setItalic(m_style.has(FontStyle::Italic));
    f.setUnderline(m_style.has(FontStyle::Underline));
    f.setStrikeOut(m_style.has(FontStyle::StrikeOut));
    return f;
}

void Font::changed()
{
    onChange(*this);
}

} // namespace corvane::toolkit
