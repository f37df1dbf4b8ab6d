#pragma once

#include "toolkit/component.h"
#include "toolkit/event.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvane::toolkit {

class Menu;

/// One menu entry; a caption "-" is a separator. Items nest: an item with items opens a
/// sub-menu. Freeing an item frees its sub-items.
class CORVANE_TOOLKIT_API MenuItem : public Component {
public:
    explicit MenuItem(Component* owner = nullptr);
    ~MenuItem() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    int shortCut() const { return m_shortCut; }
    void setShortCut(int shortCut);
    const std::string& hint() const { return m_hint; }
    void setHint(const std::string& hint) { m_hint = hint; }
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index) { m_groupIndex = index; }
    bool radioItem() const { return m_radioItem; }
    void setRadioItem(bool radio);
    bool autoCheck() const { return m_autoCheck; }
    void setAutoCheck(bool autoCheck) { m_autoCheck = autoCheck; }
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }
    bool isSeparator() const { return m_caption == "-"; }

    int count() const { return static_cast<int>(m_items.size()); }
    MenuItem* item(int index) const;
    int indexOf(const MenuItem* item) const;
    void add(MenuItem* item);
    void insert(int index, MenuItem* item);
    void remove(MenuItem* item);
    MenuItem* parentItem() const { return m_parentItem; }
    /// The item whose ShortCut this is, searching the sub-items (enabled, visible ones).
    MenuItem* findShortCut(int shortCut);

    /// AutoCheck toggles Checked (a radio item checks itself and unchecks its group),
    /// then OnClick.
    virtual void click();
    Event<void(Component& sender)> onClick;

    bool setParentComponent(Component& parent) override;
    /// The Qt action that shows this item.
    QAction* action();
    /// Fills a Qt menu with the sub-items (rebuilt on every call).
    void fillMenu(QMenu* menu);
    /// Adds the sub-items' actions to a menu or menu bar.
    void fillWidget(QWidget* widget);

private:
    friend class Menu;
    void changed();
    void updateAction();
    Menu* rootMenu() const;

    std::string m_caption;
    bool m_checked = false, m_enabled = true, m_visible = true, m_radioItem = false, m_autoCheck = false,
         m_default = false;
    int m_shortCut = 0, m_groupIndex = 0, m_imageIndex = -1;
    std::string m_hint;
    std::vector<MenuItem*> m_items;
    MenuItem* m_parentItem = nullptr;
    Menu* m_menu = nullptr;
    std::unique_ptr<QAction> m_action;
    std::unique_ptr<QMenu> m_subMenu;
};

/// A menu: a tree of items under Items. OwnerDraw is kept for the code-page rules (the
/// items are drawn with the default drawing in the menu font either way).
class CORVANE_TOOLKIT_API Menu : public Component {
public:
    explicit Menu(Component* owner = nullptr);
    ~Menu() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    MenuItem& items() { return *m_items; }
    bool ownerDraw() const { return m_ownerDraw; }
    void setOwnerDraw(bool ownerDraw) { m_ownerDraw = ownerDraw; }
    MenuItem* findShortCut(int shortCut) { return m_items->findShortCut(shortCut); }

protected:
    friend class MenuItem;
    virtual void itemsChanged() { }

private:
    std::unique_ptr<MenuItem> m_items;
    bool m_ownerDraw = false;
};

/// A pop-up (context) menu: shown by popup() or on a right click of a control whose
/// PopupMenu it is.
class CORVANE_TOOLKIT_API PopupMenu : public Menu {
public:
    explicit PopupMenu(Component* owner = nullptr);
    ~PopupMenu() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    bool autoPopup() const { return m_autoPopup; }
    void setAutoPopup(bool autoPopup) { m_autoPopup = autoPopup; }
    /// Raises OnPopup and shows the menu at screen coordinates (x, y).
    void popup(int x, int y);
    /// The Qt menu, filled with the current items.
    QMenu* qmenu();

    Event<void(Component& sender)> onPopup;

private:
    std::unique_ptr<QMenu> m_menu;
    bool m_autoPopup = true;
};

/// A form's menu bar (the form's Menu property shows it).
class CORVANE_TOOLKIT_API MainMenu : public Menu {
public:
    explicit MainMenu(Component* owner = nullptr);
    ~MainMenu() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    /// Fills a Qt menu bar with the items.
    void fillMenuBar(QMenuBar* bar);

protected:
    void itemsChanged() override;

private:
    friend class Form;
    QMenuBar* m_bar = nullptr;
};

/// "Ctrl+S" and the like, both ways, as the old ShortCutToText/TextToShortCut.
CORVANE_TOOLKIT_API std::string shortCutToText(int shortCut);
CORVANE_TOOLKIT_API int textToShortCut(std::string_view text);
CORVANE_TOOLKIT_API const IntegerNames& shortCutNames();

} // namespace corvane::toolkit
