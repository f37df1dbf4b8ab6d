/*
 * Builds menus as a tree of MenuItem components and projects them onto Qt widgets. Each item keeps
 * its children and a back link to its parent. Any property or child change calls changed, which
 * refreshes the item's own QAction and tells the root Menu, found by walking the parent links.
 * MainMenu answers by clearing and refilling its menu bar, while PopupMenu refills its QMenu on
 * each popup. Shortcuts are ints holding the key in the low byte plus ShortCutBits modifiers, and
 * convert to and from text such as "Ctrl+S".
 */
#include "toolkit/menu.h"

#include "toolkit/property_table.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <stdexcept>

namespace corvane::toolkit {

namespace {

struct KeyName {
    int key;
    const char* name;
};

// Names the non-letter, non-digit keys that shortcuts can show; the same table parses text back.
constexpr KeyName keyNames[] = {
    {Key::Back, "BkSp"}, {Key::Tab, "Tab"}, {Key::Return, "Enter"}, {Key::Escape, "Esc"},
    {Key::Space, "Space"}, {Key::Prior, "PgUp"}, {Key::Next, "PgDn"}, {Key::End, "End"},
    {Key::Home, "Home"}, {Key::Left, "Left"}, {Key::Up, "Up"}, {Key::Right, "Right"},
    {Key::Down, "Down"}, {Key::Insert, "Ins"}, {Key::Delete, "Del"},
};

} // namespace

std::string shortCutToText(int shortCut)
{
    // The low byte is the key; any bits above it are modifiers.
    const int key = shortCut & 0xFF;
    std::string name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = std::string(1, char(key));
    else if (key >= Key::F1 && key <= Key::F12)
        name = "F" + std::to_string(key - Key::F1 + 1);
    else
        for (const KeyName& k : keyNames)
            if (k.key == key)
                name = k.name;
    // A key without a name yields empty text, even when modifiers are set.
    if (name.empty())
        return {};
    std::string out;
    // Modifiers always come out in the order Shift, Ctrl, Alt; for example, Ctrl with F2 gives
    // "Ctrl+F2".
    if (shortCut & ShortCutBits::Shift)
        out += "Shift+";
    if (shortCut & ShortCutBits::Ctrl)
        out += "Ctrl+";
    if (shortCut & ShortCutBits::Alt)
        out += "Alt+";
    return out + name;
}

int textToShortCut(std::string_view text)
{
    int bits = 0;
    // Prefixes are matched without case and in any order, so "alt+SHIFT+x" parses the same as
    // "Shift+Alt+X".
    while (true) {
        // The size checks require something after each prefix, so a bare "Ctrl+" is kept as the
        // key name and then fails to match.
        if (text.size() > 6 && platform::equalsNoCase(text.substr(0, 6), "Shift+")) {
            bits |= ShortCutBits::Shift;
            text.remove_prefix(6);
        } else if (text.size() > 5 && platform::equalsNoCase(text.substr(0, 5), "Ctrl+")) {
            bits |= ShortCutBits::Ctrl;
            text.remove_prefix(5);
        } else if (text.size() > 4 && platform::equalsNoCase(text.substr(0, 4), "Alt+")) {
            bits |= ShortCutBits::Alt;
            text.remove_prefix(4);
        } else {
            break;
        }
    }
    // A single character is upper-cased, so "a" and "A" give the same key.
    if (text.size() == 1) {
        const char c = platform::upperAscii(text[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return bits | c;
    }
    for (int f = 1; f <= 12; ++f)
        if (platform::equalsNoCase(text, "F" + std::to_string(f)))
            return bits | (Key::F1 + f - 1);
    for (const KeyName& k : keyNames)
        if (platform::equalsNoCase(text, k.name))
            return bits | k.key;
    // Unknown key text gives 0, which means no shortcut.
    return 0;
}

const IntegerNames& shortCutNames()
{
    static const IntegerNames names{
        [](std::int64_t v) -> std::optional<std::string> {
            // Zero, and any value whose key has no name, has no text; text that parses to 0 has no
            // value.
            std::string t = v ? shortCutToText(int(v)) : std::string();
            return t.empty() ? std::nullopt : std::optional<std::string>(t);
        },
        [](std::string_view text) -> std::optional<std::int64_t> {
            const int v = textToShortCut(text);
            return v ? std::optional<std::int64_t>(v) : std::nullopt;
        }};
    return names;
}

// MenuItem -----------------------------------------------------------------------------------

MenuItem::MenuItem(Component* owner)
    : Component(owner)
{
}

MenuItem::~MenuItem()
{
    beginDestroy();
    // Children are freed from the back. Clearing each child's parent link first keeps its
    // destructor from calling remove on this item.
    while (!m_items.empty()) {
        MenuItem* child = m_items.back();
        m_items.pop_back();
        child->m_parentItem = nullptr;
        child->free();
    }
    // A child destroyed on its own detaches itself from its parent.
    if (m_parentItem)
        m_parentItem->remove(this);
}

const PropertyTable& MenuItem::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TMenuItem", Component::properties())
            .add("Caption", &MenuItem::caption, &MenuItem::setCaption)
            .add("Checked", &MenuItem::checked, &MenuItem::setChecked)
            .add("Enabled", &MenuItem::enabled, &MenuItem::setEnabled)
            .add("Visible", &MenuItem::visible, &MenuItem::setVisible)
            .addInt("ShortCut", &MenuItem::shortCut, &MenuItem::setShortCut, shortCutNames())
            .add("Hint", &MenuItem::hint, &MenuItem::setHint)
            .add("GroupIndex", &MenuItem::groupIndex, &MenuItem::setGroupIndex)
            .add("RadioItem", &MenuItem::radioItem, &MenuItem::setRadioItem)
            .add("AutoCheck", &MenuItem::autoCheck, &MenuItem::setAutoCheck)
            .add("Default", &MenuItem::isDefault, &MenuItem::setDefault)
            .add("ImageIndex", &MenuItem::imageIndex, &MenuItem::setImageIndex)
            .addEvent("OnClick", &MenuItem::onClick);
    return table;
}

void MenuItem::setCaption(const std::string& caption)
{
    m_caption = caption;
    changed();
}

void MenuItem::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // Checking a radio item directly unchecks the other radio siblings with the same GroupIndex,
    // not through setChecked. Only this item then calls changed, so the siblings' actions are
    // refreshed by hand.
    if (checked && m_radioItem && m_parentItem)
        for (MenuItem* sibling : m_parentItem->m_items)
            if (sibling != this && sibling->m_radioItem && sibling->m_groupIndex == m_groupIndex && sibling->m_checked) {
                sibling->m_checked = false;
                sibling->updateAction();
            }
    changed();
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void MenuItem::setVisible(bool visible)
{
    m_visible = visible;
    changed();
}

void MenuItem::setShortCut(int shortCut)
{
    m_shortCut = shortCut;
    changed();
}

void MenuItem::setRadioItem(bool radio)
{
    m_radioItem = radio;
    changed();
}

void MenuItem::setDefault(bool isDefault)
{
    m_default = isDefault;
    changed();
}

MenuItem* MenuItem::item(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("menu index " + std::to_string(index) + " out of bounds");
    return m_items[std::size_t(index)];
}

int MenuItem::indexOf(const MenuItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void MenuItem::add(MenuItem* item)
{
    insert(count(), item);
}

void MenuItem::insert(int index, MenuItem* item)
{
    // Null, and the item itself, are ignored.
    if (!item || item == this)
        return;
    // An item already in a menu is first taken out of it, so it sits in one list at a time.
    if (item->m_parentItem)
        item->m_parentItem->remove(item);
    // Out-of-range indexes are clamped: with three children, insert(99, x) appends at 3.
    index = std::clamp(index, 0, count());
    m_items.insert(m_items.begin() + index, item);
    item->m_parentItem = this;
    changed();
}

void MenuItem::remove(MenuItem* item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    item->m_parentItem = nullptr;
    // No change notice goes out while this item is being destroyed.
    if (!isDestroying())
        changed();
}

MenuItem* MenuItem::findShortCut(int shortCut)
{
    // 0 means no shortcut, so it never matches.
    if (shortCut == 0)
        return nullptr;
    for (MenuItem* item : m_items) {
        // Hidden or disabled items are skipped together with their whole subtree; the search is
        // depth first, and the first match in order wins.
        if (!item->m_visible || !item->m_enabled)
            continue;
        if (item->m_shortCut == shortCut)
            return item;
        if (MenuItem* found = item->findShortCut(shortCut))
            return found;
    }
    return nullptr;
}

void MenuItem::click()
{
    // AutoCheck sets a radio item on and toggles any other item; this runs before OnClick, so the
    // handler sees the new state.
    if (m_autoCheck)
        setChecked(m_radioItem ? true : !m_checked);
    onClick(*this);
}

bool MenuItem::setParentComponent(Component& parent)
{
    // Puts the item under another item or under a menu's root item; any other parent is refused
    // with false.
    if (auto* item = dynamic_cast<MenuItem*>(&parent)) {
        item->add(this);
        return true;
    }
    if (auto* menu = dynamic_cast<Menu*>(&parent)) {
        menu->items().add(this);
        return true;
    }
    return false;
}

QAction* MenuItem::action()
{
    // The QAction is made on first use and then kept; its triggered signal runs click.
    if (!m_action) {
        m_action = std::make_unique<QAction>();
        QObject::connect(m_action.get(), &QAction::triggered, m_action.get(), [this] { click(); });
        updateAction();
    }
    return m_action.get();
}

void MenuItem::updateAction()
{
    if (!m_action)
        return;
    QString text = QString::fromStdString(m_caption);
    if (m_shortCut)
        text += "\t" + QString::fromStdString(shortCutToText(m_shortCut));
    m_action->setText(text);
    // An item is only checkable when it is checked, a radio item or auto-checked.
    m_action->setCheckable(m_checked || m_radioItem || m_autoCheck);
    m_action->setChecked(m_checked);
    m_action->setEnabled(m_enabled);
    m_action->setVisible(m_visible);
}

void MenuItem::fillMenu(QMenu* menu)
{
    // Clears the menu before refilling, so repeated fills do not pile up actions.
    menu->clear();
    fillWidget(menu);
}

void MenuItem::fillWidget(QWidget* widget)
{
    for (MenuItem* item : m_items) {
        if (!item->m_visible)
            continue;
        if (item->isSeparator()) {
            // Each fill creates a new separator action, parented to the widget.
            auto* separator = new QAction(widget);
            separator->setSeparator(true);
            widget->addAction(separator);
        } else if (!item->m_items.empty()) {
            // An item with children keeps one submenu across fills, and that submenu is refilled
            // recursively.
            if (!item->m_subMenu)
                item->m_subMenu = std::make_unique<QMenu>();
            item->m_subMenu->setTitle(QString::fromStdString(item->m_caption));
            item->fillMenu(item->m_subMenu.get());
            QAction* a = item->m_subMenu->menuAction();
            a->setEnabled(item->m_enabled);
            widget->addAction(a);
        } else {
            // Leaf items reuse their cached action.
            widget->addAction(item->action());
        }
    }
}

Menu* MenuItem::rootMenu() const
{
    const MenuItem* i = this;
    while (i->m_parentItem)
        i = i->m_parentItem;
    // Only a Menu's root item has m_menu set, so an item outside any menu gives null.
    return i->m_menu;
}

void MenuItem::changed()
{
    updateAction();
    // A menu that is being destroyed is not told, so it does not rebuild widgets while it is torn
    // down.
    if (Menu* menu = rootMenu(); menu && !menu->isDestroying())
        menu->itemsChanged();
}

// Menus -----------------------------------------------------------------------------------

Menu::Menu(Component* owner)
    : Component(owner)
    , m_items(std::make_unique<MenuItem>())
{
    // Links the root item back to the menu, so changes anywhere below it reach itemsChanged.
    m_items->m_menu = this;
}

Menu::~Menu()
{
    beginDestroy();
}

const PropertyTable& Menu::properties()
{
    static const PropertyTable table = PropertyTable::derive("TMenu", Component::properties())
                                           .add("OwnerDraw", &Menu::ownerDraw, &Menu::setOwnerDraw);
    return table;
}

PopupMenu::PopupMenu(Component* owner)
    : Menu(owner)
{
}

PopupMenu::~PopupMenu() = default;

const PropertyTable& PopupMenu::properties()
{
    static const PropertyTable table = PropertyTable::derive("TPopupMenu", Menu::properties())
                                           .add("AutoPopup", &PopupMenu::autoPopup, &PopupMenu::setAutoPopup)
                                           .addEvent("OnPopup", &PopupMenu::onPopup);
    return table;
}

QMenu* PopupMenu::qmenu()
{
    if (!m_menu)
        m_menu = std::make_unique<QMenu>();
    // The menu is rebuilt from the items on every call.
    items().fillMenu(m_menu.get());
    return m_menu.get();
}

void PopupMenu::popup(int x, int y)
{
    // OnPopup runs before the menu is built, so any items it changes show up in this popup.
    onPopup(*this);
    qmenu()->popup(QPoint(x, y));
}

MainMenu::MainMenu(Component* owner)
    : Menu(owner)
{
}

MainMenu::~MainMenu()
{
    beginDestroy();
    // Empties the bar so it holds no actions of items that are going away.
    if (m_bar)
        m_bar->clear();
}

const PropertyTable& MainMenu::properties()
{
    static const PropertyTable table = PropertyTable::derive("TMainMenu", Menu::properties());
    return table;
}

void MainMenu::fillMenuBar(QMenuBar* bar)
{
    // The bar is not owned here; storing it enables later rebuilds, and the bar is filled at once.
    m_bar = bar;
    itemsChanged();
}

void MainMenu::itemsChanged()
{
    if (!m_bar)
        return;
    // Every item change rebuilds the whole bar; before fillMenuBar is called, nothing happens.
    m_bar->clear();
    items().fillWidget(m_bar);
}

} // namespace corvane::toolkit
