// How a control looks: visibility, enabled state, hints, font, colour, cursor, pop-up
// menu, and painting.
#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/color.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"
#include "platform/text.h"

#include <QPainter>
#include <QWidget>

namespace corvane::toolkit {

namespace {

// One row per cursor: the published name, the integer stored in Cursor, and the Qt shape the
// widget gets.
struct CursorName {
    const char* name;
    int value;
    Qt::CursorShape shape;
};

// Some values share a Qt shape, so names and values map one to one but shapes do not; every lookup
// scans this table in order.
constexpr CursorName cursors[] = {
    {"crDefault", 0, Qt::ArrowCursor},        {"crNone", -1, Qt::BlankCursor},
    {"crArrow", -2, Qt::ArrowCursor},         {"crCross", -3, Qt::CrossCursor},
    {"crIBeam", -4, Qt::IBeamCursor},         {"crSizeNESW", -6, Qt::SizeBDiagCursor},
    {"crSizeNS", -7, Qt::SizeVerCursor},      {"crSizeNWSE", -8, Qt::SizeFDiagCursor},
    {"crSizeWE", -9, Qt::SizeHorCursor},      {"crUpArrow", -10, Qt::UpArrowCursor},
    {"crHourGlass", -11, Qt::WaitCursor},     {"crDrag", -12, Qt::DragMoveCursor},
    {"crNoDrop", -13, Qt::ForbiddenCursor},   {"crHSplit", -14, Qt::SplitHCursor},
    {"crVSplit", -15, Qt::SplitVCursor},      {"crMultiDrag", -16, Qt::DragCopyCursor},
    {"crSQLWait", -17, Qt::WaitCursor},       {"crNo", -18, Qt::ForbiddenCursor},
    {"crAppStart", -19, Qt::BusyCursor},      {"crHelp", -20, Qt::WhatsThisCursor},
    {"crHandPoint", -21, Qt::PointingHandCursor}, {"crSizeAll", -22, Qt::SizeAllCursor},
};

} // namespace

const IntegerNames& cursorNames()
{
    static const IntegerNames names{
        [](std::int64_t v) -> std::optional<std::string> {
            for (const CursorName& c : cursors)
                if (c.value == v)
                    return std::string(c.name);
            return std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::int64_t> {
            // The name lookup ignores case, so "crarrow" and "crArrow" both give -2.
            for (const CursorName& c : cursors)
                if (platform::equalsNoCase(c.name, name))
                    return c.value;
            return std::nullopt;
        }};
    return names;
}

std::string shortHint(const std::string& hint)
{
    // Keeps the text before the first bar, or the whole hint when there is none: "Save|Saves the
    // file" gives "Save".
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

// State ------------------------------------------------------------------------------------

void Control::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    applyVisibility();
    visibleChanged();
    // Only an aligned control changes the space its siblings get, so only then does the parent lay
    // out again.
    if (m_parent && m_align != Align::None)
        m_parent->realign();
}

void Control::applyVisibility()
{
    // A control with no parent stays hidden even when Visible is true, so its widget never appears
    // as a top-level window.
    if (m_widget)
        m_widget->setVisible(m_visible && m_parent != nullptr);
}

bool Control::showing() const
{
    // Qt's isVisible is true only when the widget and all its ancestors are shown.
    return m_widget && m_widget->isVisible();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_widget)
        m_widget->setEnabled(enabled);
    enabledChanged();
    invalidate();
}

void Control::setHint(const std::string& hint)
{
    m_hint = hint;
    applyHint();
}

void Control::setShowHint(bool show)
{
    // Setting ShowHint directly stops inheriting from the parent, even when the value is
    // unchanged.
    m_parentShowHint = false;
    if (show == m_showHint)
        return;
    m_showHint = show;
    applyHint();
    for (Control* child : m_controls)
        child->parentShowHintChanged();
}

void Control::setParentShowHint(bool parent)
{
    m_parentShowHint = parent;
    parentShowHintChanged();
}

void Control::parentShowHintChanged()
{
    // Stops once the value already matches, which also ends the walk down children that already
    // agree.
    if (!m_parentShowHint || !m_parent || m_parent->m_showHint == m_showHint)
        return;
    m_showHint = m_parent->m_showHint;
    applyHint();
    for (Control* child : m_controls)
        child->parentShowHintChanged();
}

void Control::applyHint()
{
    if (!m_widget)
        return;
    m_widget->setToolTip(m_showHint ? QString::fromStdString(shortHint(m_hint)) : QString());
    m_widget->setToolTipDuration(Application::instance().hintHidePause());
}

void Control::setParentFont(bool parent)
{
    m_parentFont = parent;
    parentFontChanged();
}

void Control::parentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    // m_settingFont tells the font's change handler that this copy came from the parent, so
    // ParentFont stays on; assign fires that handler, which applies the font and passes it on to
    // the children.
    m_settingFont = true;
    m_font.assign(m_parent->m_font);
    m_settingFont = false;
}

void Control::applyFont()
{
    if (!m_widget)
        return;
    // Setting a font or a palette tells every widget inside and costs a great deal; a
    // control gets its font several times while its form loads, mostly the one it has.
    const QFont font = m_font.toQFont();
    // setFont runs only when the widget holds no explicitly set font or holds a different one; an
    // inherited font that happens to be equal is still set, so the widget keeps it explicitly.
    if (!m_widget->testAttribute(Qt::WA_SetFont) || m_widget->font() != font)
        m_widget->setFont(font);
    // Every other change of the palette keeps its text roles, so they hold the colour
    // put there last.
    if (m_paletteTextColor == m_font.color())
        return;
    const QColor text = toQColor(m_font.color());
    QPalette palette = m_widget->palette();
    // When toQColor gives an invalid colour the text roles stay as they are, yet the colour is
    // still recorded, so the next call with it returns early.
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    m_paletteTextColor = m_font.color();
    m_widget->setPalette(palette);
}

void Control::fontChanged()
{
    realign();
    invalidate();
}

void Control::setColor(Color color)
{
    // As with ShowHint, setting Color directly turns ParentColor off.
    m_parentColor = false;
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
    for (Control* child : m_controls)
        child->parentColorChanged();
    colorChanged();
}

void Control::setParentColor(bool parent)
{
    m_parentColor = parent;
    parentColorChanged();
}

void Control::parentColorChanged()
{
    if (!m_parentColor || !m_parent || m_parent->m_color == m_color)
        return;
    m_color = m_parent->m_color;
    applyColor();
    for (Control* child : m_controls)
        child->parentColorChanged();
    colorChanged();
}

void Control::setFillsBackground(bool fill)
{
    m_fillsBackground = fill;
    applyColor();
}

void Control::applyBaseColor(QWidget* editor) const
{
    const QColor c = toQColor(m_color);
    if (!editor || !c.isValid())
        return;
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, c);
    editor->setPalette(palette);
}

void Control::applyColor()
{
    if (!m_widget)
        return;
    const QColor c = toQColor(m_color);
    if (c.isValid()) {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::Window, c);
        palette.setColor(QPalette::Button, c);
        m_widget->setPalette(palette);
    }
    // The background is filled only when the subclass asked for it and the colour is valid.
    m_widget->setAutoFillBackground(m_fillsBackground && c.isValid());
}

void Control::colorChanged()
{
    invalidate();
}

void Control::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    invalidate();
}

void Control::setCursor(int cursor)
{
    m_cursor = cursor;
    if (!m_widget)
        return;
    // 0 (crDefault) clears the cursor so the widget uses its parent's; a value not in the table
    // leaves the current shape, though Cursor still stores it.
    if (cursor == 0) {
        m_widget->unsetCursor();
        return;
    }
    for (const CursorName& c : cursors)
        if (c.value == cursor)
            m_widget->setCursor(c.shape);
}

PopupMenu* Control::popupMenu() const
{
    return m_popupMenu.get();
}

void Control::setPopupMenu(PopupMenu* menu)
{
    m_popupMenu = ComponentRef<PopupMenu>(menu);
}

// Painting -----------------------------------------------------------------------------------

QImage Control::renderToImage()
{
    if (!m_widget)
        return QImage();
    // Polishing first gives the grab the style's palette and font even for a widget never shown.
    m_widget->ensurePolished();
    return m_widget->grab().toImage();
}

void Control::invalidate()
{
    if (m_widget)
        m_widget->update();
}

void Control::paintOver(QPainter&) { }

} // namespace corvane::toolkit
