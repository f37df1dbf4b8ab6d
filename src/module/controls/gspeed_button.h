#pragma once

#include "toolkit/speed_button.h"

namespace corvane::module {

/// A flat-able speed button whose picture is fetched by number from the bitmap library
/// (GlyphIndex) instead of being stored with the form.
class TGSpeedButton : public toolkit::SpeedButton {
public:
    explicit TGSpeedButton(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    int glyphIndex() const { return m_glyphIndex; }
    /// Shows picture n (0: none). A number the library does not hold leaves the number as
    /// the caption; a failure of the library shows the error box "读取 BMP 发生错误".
    void setGlyphIndex(int n);

private:
    int m_glyphIndex = 0;
};

} // namespace corvane::module
