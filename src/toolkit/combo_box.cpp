/*
 * Wraps a QComboBox as the toolkit's combo box. DroppingComboBox reports its popup opening and
 * closing through a callback, which the constructor points at this object to keep m_droppedDown
 * current and raise OnDropDown or OnCloseUp. ComboItems presents the Qt items as Strings, honours
 * the owner's sorted flag on insert, and keeps each item's object in its own map, storing only a
 * key as the item data. setStyle switches editability and connects a newly created line edit's
 * typing to change(), while a user's activation of an item raises click and then select.
 */
#include "toolkit/combo_box.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <map>

namespace corvane::toolkit {

namespace {

// The callback runs before the popup is shown and after it is hidden, so OnDropDown handlers can
// still change the items before the list appears.
class DroppingComboBox : public detail::Bridged<QComboBox> {
public:
    std::function<void(bool)> dropped;
    void showPopup() override
    {
        if (dropped)
            dropped(true);
        Bridged<QComboBox>::showPopup();
    }
    void hidePopup() override
    {
        Bridged<QComboBox>::hidePopup();
        if (dropped)
            dropped(false);
    }
};

} // namespace

// The items, kept in the Qt combo box; objects ride along as item data.
class ComboItems : public Strings {
public:
    // Keeps a reference to the ComboBox that owns this object through m_items, and works directly
    // on that ComboBox's QComboBox.
    explicit ComboItems(ComboBox& owner)
        : m_owner(owner)
    {
    }
    int count() const override { return m_owner.comboBox()->count(); }
    std::string get(int index) const override
    {
        if (index < 0 || index >= count())
            indexError(index);
        return m_owner.comboBox()->itemText(index).toStdString();
    }
    void put(int index, const std::string& text) override
    {
        if (index < 0 || index >= count())
            indexError(index);
        m_owner.comboBox()->setItemText(index, QString::fromStdString(text));
        changed();
    }
    void insert(int index, const std::string& text) override
    {
        // index == count() is allowed here, which appends the item.
        if (index < 0 || index > count())
            indexError(index);
        QComboBox* c = m_owner.comboBox();
        const QString edit = c->currentText();
        const int current = c->currentIndex();
        // In sorted mode the index passed in is ignored. The new item goes after every item that
        // compares less than or equal to it, ignoring case, so equal texts keep their insertion
        // order. For example, inserting "b" into "a", "C" lands at index 1.
        if (m_owner.m_sorted) {
            index = 0;
            const QString t = QString::fromStdString(text);
            while (index < count() && QString::compare(c->itemText(index), t, Qt::CaseInsensitive) <= 0)
                ++index;
        }
        c->insertItem(index, QString::fromStdString(text));
        // Qt selects the first item added to an empty box; the old combo box does not.
        if (current < 0) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(edit);
        }
        changed();
    }
    void remove(int index) override
    {
        if (index < 0 || index >= count())
            indexError(index);
        m_owner.comboBox()->removeItem(index);
        changed();
    }
    void clear() override
    {
        // Keeps whatever the user typed in an editable box, even though every item is removed.
        QComboBox* c = m_owner.comboBox();
        const QString edit = c->currentText();
        c->clear();
        if (c->isEditable())
            c->setEditText(edit);
        changed();
    }
    std::any object(int index) const override
    {
        if (index < 0 || index >= count())
            indexError(index);
        const QVariant data = m_owner.comboBox()->itemData(index);
        // An item without an object has invalid data. toLongLong then gives 0, which is never a
        // key, and isValid excludes it in any case.
        auto it = m_objects.find(data.toLongLong());
        return data.isValid() && it != m_objects.end() ? it->second : std::any();
    }
    void setObject(int index, std::any object) override
    {
        if (index < 0 || index >= count())
            indexError(index);
        // Keys start at 1 and each call takes a new key, even when the item already had an object.
        const long long key = ++m_nextKey;
        m_objects[key] = std::move(object);
        m_owner.comboBox()->setItemData(index, QVariant(key));
    }

private:
    ComboBox& m_owner;
    // Objects by key; each item's Qt data holds only its key.
    std::map<long long, std::any> m_objects;
    long long m_nextKey = 0;
};

ComboBox::ComboBox(Component* owner)
    : Control(owner, new DroppingComboBox)
{
    // The items exist before setStyle and the property setters below run.
    m_items = std::make_unique<ComboItems>(*this);
    QComboBox* c = comboBox();
    c->setFocusPolicy(Qt::StrongFocus);
    c->setInsertPolicy(QComboBox::NoInsert);
    setTabStop(true);
    // The QComboBox starts non-editable, so setStyle(DropDown) switches it to editable here and
    // wires up its line edit.
    setColor(Colors::Window);
    setBounds(0, 0, 145, 21);
    setStyle(ComboBoxStyle::DropDown);
    // Captures this. The destructor clears it, so that no callback reaches a destroyed ComboBox.
    static_cast<DroppingComboBox*>(c)->dropped = [this](bool down) {
        m_droppedDown = down;
        if (down)
            onDropDown(*this);
        else
            onCloseUp(*this);
    };
    // activated fires only on the user's choice, not on setCurrentIndex, which is why setting
    // ItemIndex from code raises no events.
    QObject::connect(c, &QComboBox::activated, c, [this](int) {
        click();
        select();
    });
}

ComboBox::~ComboBox()
{
    beginDestroy();
    // After this point, a hidePopup during teardown no longer calls back into this object.
    static_cast<DroppingComboBox*>(comboBox())->dropped = nullptr;
}

const PropertyTable& ComboBox::properties()
{
    // Built once, on top of Control's table. The enum names follow the order of ComboBoxStyle.
    static const PropertyTable table =
        PropertyTable::derive("TComboBox", Control::properties())
            .addEnum("Style", &ComboBox::style, &ComboBox::setStyle,
                     {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"})
            .addObject("Items", &ComboBox::items)
            .add("ItemIndex", &ComboBox::itemIndex, &ComboBox::setItemIndex)
            .add("Text", &ComboBox::text, &ComboBox::setText)
            .add("DropDownCount", &ComboBox::dropDownCount, &ComboBox::setDropDownCount)
            .add("Sorted", &ComboBox::sorted, &ComboBox::setSorted)
            .add("MaxLength", &ComboBox::maxLength, &ComboBox::setMaxLength)
            .add("ImeName", &ComboBox::imeName, &ComboBox::setImeName)
            .addEvent("OnChange", &ComboBox::onChange)
            .addEvent("OnSelect", &ComboBox::onSelect)
            .addEvent("OnDropDown", &ComboBox::onDropDown)
            .addEvent("OnCloseUp", &ComboBox::onCloseUp);
    return table;
}

QComboBox* ComboBox::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

int ComboBox::itemIndex() const
{
    return comboBox()->currentIndex();
}

void ComboBox::setItemIndex(int index)
{
    QComboBox* c = comboBox();
    // An out-of-range index becomes -1, which clears the selection. An editable box also has its
    // edit text emptied.
    if (index < -1 || index >= c->count())
        index = -1;
    c->setCurrentIndex(index);
    if (index < 0 && c->isEditable())
        c->setEditText(QString());
}

std::string ComboBox::text() const
{
    return comboBox()->currentText().toStdString();
}

void ComboBox::setText(const std::string& text)
{
    QComboBox* c = comboBox();
    const QString t = QString::fromStdString(text);
    // Matching is exact and case-sensitive, so "abc" does not select "ABC".
    const int found = c->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // An editable box selects the matching item, or none, and then shows the given text either
    // way. A list-style box ignores unknown non-empty text, and empty text clears the selection
    // unless an empty item exists.
    if (c->isEditable()) {
        c->setCurrentIndex(found);
        c->setEditText(t);
    } else if (found >= 0 || text.empty()) {
        c->setCurrentIndex(found);
    }
}

void ComboBox::setStyle(ComboBoxStyle style)
{
    m_style = style;
    QComboBox* c = comboBox();
    // The index and text are captured before editability changes and restored afterwards.
    const int index = c->currentIndex();
    const QString edit = c->currentText();
    const bool editable = style == ComboBoxStyle::DropDown || style == ComboBoxStyle::Simple;
    if (c->isEditable() != editable) {
        c->setEditable(editable);
        if (editable) {
            // The line edit exists only while the box is editable, so it gets bridged, limited and
            // connected each time the box becomes editable. A MaxLength of 0 maps to 32767.
            bridgeWidget(c->lineEdit());
            c->lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString&) { change(); });
        }
    }
    c->setCurrentIndex(index);
    if (editable)
        c->setEditText(edit);
}

int ComboBox::dropDownCount() const
{
    return comboBox()->maxVisibleItems();
}

void ComboBox::setDropDownCount(int count)
{
    // Values below 1 are raised to 1.
    comboBox()->setMaxVisibleItems(std::max(1, count));
}

void ComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    // Turning sorting off leaves the current order as it is.
    if (!sorted)
        return;
    // Sorts the existing lines stably, ignoring case, using the same comparison as insert, so that
    // later inserts keep the order.
    std::vector<std::string> lines = m_items->lines();
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    m_items->assign(lines);
}

void ComboBox::setMaxLength(int length)
{
    // Negative lengths become 0. List styles have no line edit; the value is stored and applied
    // when setStyle makes the box editable.
    m_maxLength = std::max(0, length);
    if (QLineEdit* e = comboBox()->lineEdit())
        e->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void ComboBox::setDroppedDown(bool down)
{
    // Goes through the DroppingComboBox overrides, so OnDropDown and OnCloseUp fire as they do for
    // the user.
    if (down)
        comboBox()->showPopup();
    else
        comboBox()->hidePopup();
}

void ComboBox::change()
{
    onChange(*this);
}

void ComboBox::select()
{
    // OnSelect takes precedence, and OnChange is raised only when OnSelect is not set.
    if (onSelect)
        onSelect(*this);
    else
        change();
}

bool ComboBox::wantsKey(int key, ShiftState) const
{
    // While the list is open, Return and Escape go to the combo box rather than to the form.
    return m_droppedDown && (key == Key::Return || key == Key::Escape);
}

void ComboBox::applyColor()
{
    Control::applyColor();
    applyBaseColor(widget());
}

// Never consumes a widget event.
bool ComboBox::widgetEvent(QWidget*, QEvent*)
{
    return false;
}

} // namespace corvane::toolkit
