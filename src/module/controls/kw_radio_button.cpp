/*
 * Paints a radio button's caption over the system's drawing. captionOffset picks where the text
 * starts from the font's point size, and paintOver fills that area with the control's colour and
 * writes the caption, grey while disabled. Clicks made while the form loads are ignored.
 */
#include "module/controls/kw_radio_button.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QPainter>
#include <QRadioButton>

namespace corvane::module {

using namespace toolkit;

TKwRadioButton::TKwRadioButton(Component* owner)
    : RadioButton(owner, new detail::Bridged<QRadioButton>)
{
}

const PropertyTable& TKwRadioButton::properties()
{
    static const PropertyTable table = PropertyTable::derive("TKwRadioButton", RadioButton::properties());
    return table;
}

void TKwRadioButton::click()
{
    // A button checked by the loaded form's values is no user's choice.
    if (isLoading())
        return;
    RadioButton::click();
}

int TKwRadioButton::captionOffset(int points)
{
    struct Step {
        int upTo, offset;
    };
    static constexpr Step steps[] = {{8, 17}, {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                     {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
    // The first step whose upTo is at least the size wins, so 10 points give 19, 8 give 17 and 61
    // give 39. Sizes past the table and sizes below 1 both get 44.
    if (points < 1)
        return 44;
    for (const Step& s : steps)
        if (points <= s.upTo)
            return s.offset;
    return 44;
}

void TKwRadioButton::paintOver(QPainter& painter)
{
    const int offset = captionOffset(font().size());
    // The caption side: right of the circle, or left of it for a left-justified caption.
    const bool right = alignment() == Alignment::RightJustify;
    // With width 120 and offset 19, the area is (19, 0, 101, height) for a right-side caption or
    // (0, 0, 101, height) otherwise.
    const QRect area = right ? QRect(offset, 0, std::max(0, width() - offset), height())
                             : QRect(0, 0, std::max(0, width() - offset), height());
    const QColor back = toQColor(color());
    // An invalid colour leaves the system's background as it was drawn.
    if (back.isValid())
        painter.fillRect(area, back);
    painter.setFont(font().toQFont());
    painter.setPen(toQColor(enabled() ? font().color() : Colors::GrayText));
    painter.drawText(area.adjusted(right ? 0 : 1, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                     QString::fromStdString(caption()));
}

} // namespace corvane::module
