#pragma once

#include "toolkit/event.h"
#include "toolkit/export.h"
#include "toolkit/persistent.h"
#include "toolkit/types.h"

#include <QFont>

#include <string>

namespace corvane::toolkit {

enum class FontStyle { Bold, Italic, Underline, StrikeOut }; // fsBold ...
using FontStyles = EnumSet<FontStyle>;

/// A control's font: name, size in points or height in pixels (negative: the character
/// height, as the old toolkit stores it; both at 96 pixels per inch), character set
/// (kept for the code-page rules: 134 GB2312, 136 Big5; Qt text is Unicode anyway),
/// colour and style.
class CORVANE_TOOLKIT_API Font : public Persistent {
public:
    static constexpr int PixelsPerInch = 96;
    static constexpr int DefaultCharset = 1;

    Font();
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& name() const { return m_name; }
    void setName(const std::string& name);
    int size() const;
    void setSize(int points);
    int height() const { return m_height; }
    void setHeight(int height);
    int charset() const { return m_charset; }
    void setCharset(int charset);
    Color color() const { return m_color; }
    void setColor(Color color);
    FontStyles style() const { return m_style; }
    void setStyle(FontStyles style);

    void assign(const Font& other);
    bool sameAs(const Font& other) const;
    QFont toQFont() const;

    /// Raised after every change (controls repaint and stop following their parent's font).
    Event<void(Font&)> onChange;

private:
    void changed();

    std::string m_name = "Tahoma";
    int m_height = -11; // 8 points
    int m_charset = DefaultCharset;
    Color m_color = Color(0x80000008); // clWindowText
    FontStyles m_style;
};

} // namespace corvane::toolkit
