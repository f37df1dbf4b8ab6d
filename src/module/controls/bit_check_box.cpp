/*
 * Draws a check box from one bitmap per state plus its caption, and moves that state on from the
 * mouse, the space key and the caption's accelerator. The three states index two parallel arrays:
 * the pictures, and how many images each holds side by side. Every setter that changes what is
 * seen calls invalidate, and paint reads both arrays for the current state to place the picture
 * and the caption.
 */
#include "module/controls/bit_check_box.h"

#include "toolkit/color.h"
#include "toolkit/painting.h"
#include "toolkit/property_table.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace corvane::module {

using namespace toolkit;

namespace {

// The module's own pictures (19 by 14), by state.
const char* const DefaultGlyphs[3] = {":/corvane/controls/unchecked.png", ":/corvane/controls/checked.png",
                                      ":/corvane/controls/grayed.png"};

// The state's value is used directly as the index into DefaultGlyphs, m_glyphs and m_numGlyphs,
// all ordered unchecked, checked, greyed.
int stateIndex(CheckBoxState state)
{
    return int(state);
}

} // namespace

TBitCheckBox::TBitCheckBox(Component* owner)
    : CustomControl(owner)
{
    setClickOnMouseUp(true);
    setBounds(0, 0, 97, 17);
    for (int i = 0; i < 3; ++i) {
        loadDefaultGlyph(i);
        // Any later change to a picture recounts its images: 38 by 19 gives 2, 57 by 19 gives 3
        // clamped to 2, while 40 by 19 leaves the count as it was.
        m_glyphs[i].onChange = [this, i](Bitmap& glyph) {
            // A picture whose width is a whole multiple of its height holds that many images.
            if (glyph.height() > 0 && glyph.width() % glyph.height() == 0)
                m_numGlyphs[i] = std::clamp(glyph.width() / glyph.height(), 1, 2);
            invalidate();
        };
    }
}

const PropertyTable& TBitCheckBox::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TBitCheckBox", CustomControl::properties())
            .addEnum("State", &TBitCheckBox::state, &TBitCheckBox::setState, {"cbUnchecked", "cbChecked", "cbGrayed"})
            .add("Checked", &TBitCheckBox::checked, &TBitCheckBox::setChecked)
            .add("AllowGrayed", &TBitCheckBox::allowGrayed, &TBitCheckBox::setAllowGrayed)
            .addEnum("Alignment", &TBitCheckBox::alignment, &TBitCheckBox::setAlignment,
                     {"taLeftJustify", "taRightJustify"})
            .addObject("CheckedGlyph", &TBitCheckBox::checkedGlyph)
            .addObject("UncheckedGlyph", &TBitCheckBox::uncheckedGlyph)
            .addObject("GrayedGlyph", &TBitCheckBox::grayedGlyph)
            .add("CheckedNumGlyphs", &TBitCheckBox::checkedNumGlyphs, &TBitCheckBox::setCheckedNumGlyphs)
            .add("UncheckedNumGlyphs", &TBitCheckBox::uncheckedNumGlyphs, &TBitCheckBox::setUncheckedNumGlyphs)
            .add("GrayedNumGlyphs", &TBitCheckBox::grayedNumGlyphs, &TBitCheckBox::setGrayedNumGlyphs);
    return table;
}

const PropertyTable& TZuvCheckBox::properties()
{
    // Adds no property; only the class name differs from TBitCheckBox's table.
    static const PropertyTable table = PropertyTable::derive("TZuvCheckBox", TBitCheckBox::properties());
    return table;
}

void TBitCheckBox::setState(CheckBoxState state)
{
    // Setting the same state again neither repaints nor raises anything.
    if (state == m_state)
        return;
    m_state = state;
    invalidate();
}

void TBitCheckBox::setChecked(bool checked)
{
    setState(checked ? CheckBoxState::Checked : CheckBoxState::Unchecked);
}

void TBitCheckBox::setAlignment(Alignment alignment)
{
    // Only the two sides exist; a centred value reads as the default side.
    m_alignment = alignment == Alignment::LeftJustify ? Alignment::LeftJustify : Alignment::RightJustify;
    invalidate();
}

void TBitCheckBox::loadDefaultGlyph(int state)
{
    // Loaded before the count is set, so the count of 1 wins over any count derived from the
    // picture's shape.
    m_glyphs[state].loadFromFile(DefaultGlyphs[state]);
    m_numGlyphs[state] = 1; // the module's own pictures hold one image each
}

void TBitCheckBox::setGlyph(int state, const Bitmap* glyph)
{
    // With nullptr the state's count also goes back to 1.
    if (glyph)
        m_glyphs[state].assign(*glyph);
    else
        loadDefaultGlyph(state);
}

void TBitCheckBox::setNumGlyphs(int state, int count)
{
    // A count of 0 becomes 1, and 5 becomes 2.
    m_numGlyphs[state] = std::clamp(count, 1, 2);
    invalidate();
}

void TBitCheckBox::toggle()
{
    switch (m_state) {
    case CheckBoxState::Unchecked:
        setState(m_allowGrayed ? CheckBoxState::Grayed : CheckBoxState::Checked);
        break;
    case CheckBoxState::Checked: setState(CheckBoxState::Unchecked); break;
    case CheckBoxState::Grayed: setState(CheckBoxState::Checked); break;
    }
}

void TBitCheckBox::click()
{
    // The state moves before OnClick is raised, so the handler sees the new state; the handler may
    // destroy this box, which the reference reveals before the focus is taken.
    ComponentRef<TBitCheckBox> self(this);
    toggle();
    CustomControl::click();
    if (self && showing() && canFocus())
        setFocus();
}

void TBitCheckBox::keyPress(char16_t& key)
{
    // The base runs first so a key handler can change or clear the key; a remaining space is then
    // cleared, so nothing after it sees the key, and handled as a click.
    CustomControl::keyPress(key);
    if (key == u' ') {
        key = 0;
        click();
    }
}

void TBitCheckBox::accelerated()
{
    if (!enabled() || !canFocus())
        return;
    setFocus();
    // setFocus may leave the focus elsewhere; the state moves only when the box really has it, and
    // no OnClick is raised.
    if (focused())
        toggle();
}

bool TBitCheckBox::widgetEvent(QWidget* watched, QEvent* event)
{
    // paint draws the focus rectangle only while focused, so every focus change must repaint.
    if (watched == widget() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        invalidate();
    return CustomControl::widgetEvent(watched, event);
}

void TBitCheckBox::paint(QPainter& painter)
{
    const QRect client(0, 0, width(), height());
    const QColor back = toQColor(color());
    // An invalid colour leaves the background unpainted.
    if (back.isValid())
        painter.fillRect(client, back);

    const int s = stateIndex(m_state);
    const Bitmap& glyph = m_glyphs[s];
    const int count = m_numGlyphs[s];
    // A 38-pixel picture holding 2 images gives a width of 19; with right justification the
    // caption then starts at 23.
    const int glyphWidth = glyph.empty() ? 0 : glyph.width() / count;
    const bool rightJustify = m_alignment == Alignment::RightJustify;

    // The caption: one line, vertically centred.
    const int textLeft = rightJustify ? glyphWidth + 4 : 1;
    const QRect textArea(textLeft, 0, std::max(0, width() - textLeft), height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    const QString text = QString::fromStdString(caption());
    if (!enabled()) {
        // Disabled with 3D on, the text is drawn first in the highlight colour one pixel down and
        // right, then in grey over it, giving an engraved look.
        if (ctl3D()) {
            painter.setPen(toQColor(Colors::BtnHighlight));
            painter.drawText(textArea.translated(1, 1), flags, text);
        }
        painter.setPen(toQColor(Colors::GrayText));
    } else {
        painter.setPen(toQColor(font().color()));
    }
    QRect drawn;
    // drawn receives the rectangle the text really took, which the focus rectangle widens by one
    // pixel on each side; an empty caption gets no focus rectangle.
    painter.drawText(textArea, flags, text, &drawn);
    if (focused() && !text.isEmpty())
        drawFocusRect(painter, drawn.adjusted(-1, 0, 1, 0));

    // The picture, vertically centred at its edge; the second image while disabled.
    if (glyphWidth > 0) {
        const int image = !enabled() && count == 2 ? 1 : 0;
        const int x = rightJustify ? 0 : width() - glyphWidth;
        // A 14-high picture in a 17-high box gives y = 1; a taller picture gets a negative y and
        // starts above the box.
        const int y = (height() - glyph.height()) / 2;
        painter.drawImage(x, y, glyphImage(glyph, count, image));
    }
}

} // namespace corvane::module
