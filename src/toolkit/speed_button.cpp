/*
 * Implements a grouped, flat-capable button on top of a QToolButton whose checked state mirrors
 * m_down. Caption, the glyph and NumGlyphs set the tool button's text, icon and icon size. click()
 * either latches the button down or releases it before the base click runs. setDown releases every
 * other button under the same parent that shares the group index.
 */
#include "toolkit/speed_button.h"

#include "toolkit/painting.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QToolButton>

#include <algorithm>

namespace corvane::toolkit {

SpeedButton::SpeedButton(Component* owner)
    : SpeedButton(owner, new detail::Bridged<QToolButton>)
{
}

SpeedButton::SpeedButton(Component* owner, QToolButton* widget)
    : Control(owner, widget)
{
    init();
}

void SpeedButton::init()
{
    setWindowed(false);
    QToolButton* b = toolButton();
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setBounds(0, 0, 23, 22);
    // Runs each time the glyph image changes. A nonzero count from glyphCountOf replaces NumGlyphs
    // and a zero keeps the old count; then the icon and the subclass hook are refreshed.
    m_glyph.onChange = [this](Bitmap&) {
        if (int n = glyphCountOf(m_glyph))
            m_numGlyphs = n;
        updateIcon();
        glyphChanged();
    };
    QObject::connect(b, &QToolButton::clicked, b, [this] { click(); });
}

const PropertyTable& SpeedButton::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TSpeedButton", Control::properties())
            .add("Caption", &SpeedButton::caption, &SpeedButton::setCaption)
            .addObject("Glyph", &SpeedButton::glyph)
            .add("NumGlyphs", &SpeedButton::numGlyphs, &SpeedButton::setNumGlyphs)
            .add("GroupIndex", &SpeedButton::groupIndex, &SpeedButton::setGroupIndex)
            .add("Down", &SpeedButton::down, &SpeedButton::setDown)
            .add("AllowAllUp", &SpeedButton::allowAllUp, &SpeedButton::setAllowAllUp)
            .add("Flat", &SpeedButton::flat, &SpeedButton::setFlat)
            .addEnum("Layout", &SpeedButton::layout, &SpeedButton::setLayout,
                     {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
            .add("Spacing", &SpeedButton::spacing, &SpeedButton::setSpacing)
            .add("Margin", &SpeedButton::margin, &SpeedButton::setMargin);
    return table;
}

QToolButton* SpeedButton::toolButton() const
{
    return static_cast<QToolButton*>(widget());
}

void SpeedButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    toolButton()->setText(QString::fromStdString(caption));
    // Without a caption the button shows only its icon, so no empty text space is kept beside it.
    toolButton()->setToolButtonStyle(caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void SpeedButton::setNumGlyphs(int count)
{
    // Counts outside 1 to 4 are clamped, so 0 becomes 1 and 7 becomes 4.
    m_numGlyphs = std::clamp(count, 1, 4);
    updateIcon();
    glyphChanged();
}

void SpeedButton::glyphChanged() { }

void SpeedButton::updateIcon()
{
    toolButton()->setIcon(glyphIcon(m_glyph, m_numGlyphs));
    // The icon is one cell of the glyph strip: a 64x16 image with 4 glyphs gives a 16x16 icon. The
    // max guards the division.
    if (!m_glyph.empty())
        toolButton()->setIconSize(QSize(m_glyph.width() / std::max(1, m_numGlyphs), m_glyph.height()));
}

void SpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    // Only grouped buttons are checkable, and the checked state is set back to the stored down
    // flag.
    toolButton()->setCheckable(index != 0);
    toolButton()->setChecked(m_down);
}

void SpeedButton::setDown(bool down)
{
    // An ungrouped button can never be down, so a request for down is turned into up.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    // A button down in a group is released by another one going down, or by the
    // program only when the group allows all up.
    if (m_down && !m_allowAllUp && !isLoading())
        return;
    m_down = down;
    toolButton()->setChecked(down);
    // Siblings are cleared through their fields rather than their setDown, because setDown would
    // refuse to release a down button whose group does not allow all up.
    if (down && parent())
        for (Control* c : parent()->controls())
            if (auto* s = dynamic_cast<SpeedButton*>(c); s && s != this && s->m_groupIndex == m_groupIndex && s->m_down) {
                s->m_down = false;
                s->toolButton()->setChecked(false);
            }
}

void SpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    toolButton()->setAutoRaise(flat);
}

void SpeedButton::click()
{
    // Because the tool button toggles its own check on each click, a click on a down button has
    // already unchecked it. If AllowAllUp is off, setDown(true) returns early since the button is
    // already down, so setChecked(true) below restores the check.
    if (m_groupIndex != 0) {
        if (m_down && m_allowAllUp) {
            m_down = false;
            toolButton()->setChecked(false);
        } else {
            setDown(true);
            toolButton()->setChecked(true);
        }
    }
    Control::click();
}

} // namespace corvane::toolkit
