/*
 * Wraps a QToolButton as a ToolButton control and maps the toolkit's styles, down state, caption
 * and drop-down menu onto it. Qt's clicked signal is routed to click. For a grouped Check button,
 * click first releases the other grouped Check buttons under the same parent, then runs the base
 * click. A style change asks the parent ToolBar, when there is one, to lay its buttons out again.
 */
#include "toolkit/tool_button.h"

#include "toolkit/menu.h"
#include "toolkit/property_table.h"
#include "toolkit/tool_bar.h"
#include "toolkit/widget_bridge.h"

#include <QMenu>
#include <QToolButton>

namespace corvane::toolkit {

ToolButton::ToolButton(Component* owner)
    : Control(owner, new detail::Bridged<QToolButton>)
{
    setWindowed(false);
    setBounds(0, 0, 23, 22);
    // The button itself is the connection's context object, so the connection goes away together
    // with the QToolButton.
    QObject::connect(toolButton(), &QToolButton::clicked, toolButton(), [this] { click(); });
}

const PropertyTable& ToolButton::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TToolButton", Control::properties())
            .add("Caption", &ToolButton::caption, &ToolButton::setCaption)
            .addEnum("Style", &ToolButton::style, &ToolButton::setStyle,
                     {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"})
            .add("Down", &ToolButton::down, &ToolButton::setDown)
            .add("Grouped", &ToolButton::grouped, &ToolButton::setGrouped)
            .add("ImageIndex", &ToolButton::imageIndex, &ToolButton::setImageIndex)
            .addReference("DropdownMenu", &ToolButton::dropdownMenu, &ToolButton::setDropdownMenu);
    return table;
}

QToolButton* ToolButton::toolButton() const
{
    // The static_cast holds because the widget handed to Control in the constructor is a
    // Bridged<QToolButton>.
    return static_cast<QToolButton*>(widget());
}

ToolBar* ToolButton::toolBar() const
{
    // Null when there is no parent or when the parent is not a ToolBar.
    return dynamic_cast<ToolBar*>(parent());
}

void ToolButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    toolButton()->setText(QString::fromStdString(caption));
}

void ToolButton::setStyle(ToolButtonStyle style)
{
    m_style = style;
    // Only Check buttons toggle in Qt. DropDown gets the split arrow of MenuButtonPopup, and every
    // other style gets DelayedPopup.
    toolButton()->setCheckable(style == ToolButtonStyle::Check);
    toolButton()->setPopupMode(style == ToolButtonStyle::DropDown ? QToolButton::MenuButtonPopup
                                                                  : QToolButton::DelayedPopup);
    // Separators and dividers are always disabled in Qt; the other styles follow enabled() as it
    // stands at this call.
    toolButton()->setEnabled(style != ToolButtonStyle::Separator && style != ToolButtonStyle::Divider && enabled());
    if (ToolBar* bar = toolBar())
        bar->arrange();
}

bool ToolButton::down() const
{
    // True for a checked Check button and also for a pressed button of any style.
    return toolButton()->isChecked() || toolButton()->isDown();
}

void ToolButton::setDown(bool down)
{
    // A Check button keeps its down state through Qt's checked state; the other styles only set
    // the pressed look.
    if (m_style == ToolButtonStyle::Check)
        toolButton()->setChecked(down);
    else
        toolButton()->setDown(down);
}

PopupMenu* ToolButton::dropdownMenu() const
{
    return m_dropdownMenu.get();
}

void ToolButton::setDropdownMenu(PopupMenu* menu)
{
    m_dropdownMenu = ComponentRef<PopupMenu>(menu);
    toolButton()->setMenu(menu ? menu->qmenu() : nullptr);
}

void ToolButton::click()
{
    // Runs only once this button has become checked. It unchecks siblings that are both grouped
    // and Check, and leaves the rest alone; with grouped checks A, B and C and A down, clicking B
    // leaves only B down.
    if (m_style == ToolButtonStyle::Check && m_grouped && down() && parent())
        for (Control* c : parent()->controls())
            if (auto* other = dynamic_cast<ToolButton*>(c); other && other != this && other->m_grouped
                && other->m_style == ToolButtonStyle::Check)
                other->toolButton()->setChecked(false);
    if (PopupMenu* menu = dropdownMenu())
        menu->qmenu(); // refresh the items shown from the arrow
    Control::click();
}

} // namespace corvane::toolkit
