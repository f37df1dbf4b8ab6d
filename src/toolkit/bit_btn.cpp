/*
 * Implements BitBtn on top of Button's QPushButton: the glyph bitmap becomes the button icon, Kind
 * fills in caption, modal result and Default/Cancel from tables indexed by the enum, and Close
 * buttons close their form on click. Glyph changes reach updateIcon through the bitmap's onChange
 * hook set in the constructor.
 */
#include "toolkit/bit_btn.h"

#include "toolkit/form.h"
#include "toolkit/painting.h"
#include "toolkit/property_table.h"

#include <QPushButton>

#include <algorithm>

namespace corvane::toolkit {

BitBtn::BitBtn(Component* owner)
    : Button(owner)
{
    m_glyph.onChange = [this](Bitmap&) {
        // When glyphCountOf returns a nonzero count it replaces NumGlyphs; zero keeps the current
        // value.
        if (int n = glyphCountOf(m_glyph))
            m_numGlyphs = n;
        updateIcon();
    };
}

const PropertyTable& BitBtn::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TBitBtn", Button::properties())
            .addObject("Glyph", &BitBtn::glyph)
            .add("NumGlyphs", &BitBtn::numGlyphs, &BitBtn::setNumGlyphs)
            .addEnum("Kind", &BitBtn::kind, &BitBtn::setKind,
                     {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry",
                      "bkIgnore", "bkAll"})
            .addEnum("Layout", &BitBtn::layout, &BitBtn::setLayout,
                     {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
            .add("Spacing", &BitBtn::spacing, &BitBtn::setSpacing)
            .add("Margin", &BitBtn::margin, &BitBtn::setMargin);
    return table;
}

void BitBtn::setNumGlyphs(int count)
{
    m_numGlyphs = std::clamp(count, 1, 4);
    updateIcon();
}

void BitBtn::setKind(BitBtnKind kind)
{
    m_kind = kind;
    // Both tables follow BitBtnKind's order, so kind's integer value indexes them; Help and Close
    // get result 0 and so do not end a modal form.
    static const char* const captions[] = {"", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry",
                                           "&Ignore", "&All"};
    static const int results[] = {0, ModalResult::Ok, ModalResult::Cancel, 0, ModalResult::Yes, ModalResult::No, 0,
                                  ModalResult::Abort, ModalResult::Retry, ModalResult::Ignore, ModalResult::All};
    // Custom leaves caption, modal result and Default/Cancel untouched.
    if (kind == BitBtnKind::Custom)
        return;
    if (isLoading() && !caption().empty()) {
        // A stored caption set before Kind stays.
    } else {
        setCaption(captions[static_cast<int>(kind)]);
    }
    setModalResult(results[static_cast<int>(kind)]);
    if (kind == BitBtnKind::OK || kind == BitBtnKind::Yes)
        setDefault(true);
    if (kind == BitBtnKind::Cancel || kind == BitBtnKind::No)
        setCancel(true);
}

void BitBtn::setLayout(ButtonLayout layout)
{
    m_layout = layout;
    pushButton()->setLayoutDirection(layout == ButtonLayout::GlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void BitBtn::updateIcon()
{
    const QIcon icon = glyphIcon(m_glyph, m_numGlyphs);
    pushButton()->setIcon(icon);
    if (!m_glyph.empty())
        pushButton()->setIconSize(QSize(m_glyph.width() / std::max(1, m_numGlyphs), m_glyph.height()));
}

void BitBtn::click()
{
    if (m_kind == BitBtnKind::Close) {
        if (Form* form = parentForm()) {
            // Control::click is called directly, skipping Button::click, so the form's ModalResult
            // is not set before close().
            Control::click();
            form->close();
            return;
        }
    }
    Button::click();
}

} // namespace corvane::toolkit
