/*
 * Declares ToolButton, a Control over a QToolButton that sits on a ToolBar, and ToolButtonStyle,
 * whose values are listed in the same order as the tbs names the Style property gives. Grouped and
 * ImageIndex are plain stored fields, while the other setters also update the Qt button. The
 * drop-down menu is held through a ComponentRef and handed to Qt as its QMenu.
 */
#pragma once

#include "toolkit/control.h"

class QToolButton;

namespace corvane::toolkit {

class PopupMenu;
class ToolBar;

enum class ToolButtonStyle { Button, Check, DropDown, Separator, Divider }; // tbsButton ...

/// A button of a ToolBar. tbsDropDown opens DropdownMenu from its arrow; tbsCheck stays
/// down; Grouped check buttons release each other.
class CORVANE_TOOLKIT_API ToolButton : public Control {
public:
    explicit ToolButton(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    ToolButtonStyle style() const { return m_style; }
    void setStyle(ToolButtonStyle style);
    bool down() const;
    void setDown(bool down);
    bool grouped() const { return m_grouped; }
    void setGrouped(bool grouped) { m_grouped = grouped; }
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }
    PopupMenu* dropdownMenu() const;
    void setDropdownMenu(PopupMenu* menu);
    ToolBar* toolBar() const;

    void click() override;
    QToolButton* toolButton() const;

private:
    std::string m_caption;
    ToolButtonStyle m_style = ToolButtonStyle::Button;
    // Read only by click, and only for buttons whose style is Check.
    bool m_grouped = false;
    int m_imageIndex = -1;
    // Read back by dropdownMenu; setDropdownMenu(nullptr) clears both this reference and the Qt
    // menu.
    ComponentRef<PopupMenu> m_dropdownMenu;
};

} // namespace corvane::toolkit
