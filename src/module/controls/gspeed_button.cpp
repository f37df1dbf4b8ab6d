/*
 * Shows a speed-button picture fetched by number from the shared bitmap library. setGlyphIndex is
 * the only path, and the number serves as the caption until a picture loads.
 */
#include "module/controls/gspeed_button.h"

#include "module/controls/bitmap_library.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <string>

namespace corvane::module {

using namespace toolkit;

TGSpeedButton::TGSpeedButton(Component* owner)
    : SpeedButton(owner)
{
}

const PropertyTable& TGSpeedButton::properties()
{
    // The table inherits every SpeedButton property and adds GlyphIndex, so a form resource stores
    // only the number.
    static const PropertyTable table = PropertyTable::derive("TGSpeedButton", SpeedButton::properties())
                                           .add("GlyphIndex", &TGSpeedButton::glyphIndex, &TGSpeedButton::setGlyphIndex);
    return table;
}

void TGSpeedButton::setGlyphIndex(int n)
{
    if (n == m_glyphIndex)
        return;
    m_glyphIndex = n;
    // The caption takes the number first, so a number without a picture leaves it visible.
    setCaption(std::to_string(n));
    try {
        const auto library = BitmapLibrary::shared();
        if (n == 0 || n > library->maxId()) {
            glyph().clear();
            return;
        }
        if (library->loadBitmap(glyph(), n)) {
            setCaption({});
            // A strip holds one square picture per height, so a 64 by 16 bitmap gives 4 glyphs.
            // The height check keeps an empty bitmap from dividing by zero.
            if (glyph().height() > 0)
                setNumGlyphs(glyph().width() / glyph().height());
        }
    } catch (...) {
        // m_glyphIndex already holds the new number, so setting the same number again returns
        // early even after this error.
        MessageBoxRequest box;
        box.text = "读取 BMP 发生错误";
        box.kind = MsgDlgType::Error;
        box.buttons = {MsgDlgBtn::OK};
        box.owner = ownerForm(*this);
        DialogService::current().messageBox(box);
    }
}

} // namespace corvane::module
