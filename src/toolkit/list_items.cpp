/*
 * Keeps the rows and columns of a list view and reports each change to it. A ListItem edit bumps
 * its owner's change counter and calls the view's itemChanged or itemSelectionChanged. ListItems
 * owns the rows through unique pointers. It brackets each insert, removal, clear or sort with the
 * view's begin/end calls. Between beginUpdate and endUpdate it changes the rows without telling
 * the view, and leaves the single reset at the end to inform it. ListColumns creates ListColumn
 * items and forwards their changes to the view as column updates.
 */
#include "toolkit/list_items.h"

#include "toolkit/list_view.h"
#include "toolkit/property_table.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::toolkit {

// ListItem ------------------------------------------------------------------------------------

ListItem::ListItem(ListItems& owner)
    : m_owner(owner)
{
    // Any change to the sub-item strings counts as a change of the row.
    m_subItems.onChange = [this](Strings&) { changed(); };
}

ListItem::ListItem(ListItems& owner, std::string caption, const std::vector<std::string>& subItems)
    : m_owner(owner)
    , m_caption(std::move(caption))
{
    // The cells are filled before onChange is set, so building the row never notifies the view
    // about a row that is not yet in the list.
    m_subItems.assign(subItems); // before anyone listens
    m_subItems.onChange = [this](Strings&) { changed(); };
}

const PropertyTable& ListItem::properties()
{
    static const PropertyTable table = PropertyTable::derive("TListItem", Persistent::properties())
                                           .add("Caption", &ListItem::caption, &ListItem::setCaption)
                                           .addObject("SubItems", static_cast<Strings& (ListItem::*)()>(&ListItem::subItems))
                                           .add("ImageIndex", &ListItem::imageIndex, &ListItem::setImageIndex)
                                           .add("Selected", &ListItem::selected, &ListItem::setSelected);
    return table;
}

void ListItem::setCaption(const std::string& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed();
}

std::string ListItem::cell(int column) const
{
    if (column == 0)
        return m_caption;
    // Column k above zero reads sub-item k-1. With two sub-items, columns 1 and 2 have text, while
    // column 3 or -1 gives an empty string.
    if (column > 0 && column <= m_subItems.count())
        return m_subItems.get(column - 1);
    return {};
}

void ListItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Only a real change notifies the view, which mirrors the flag into the Qt selection.
    m_owner.m_view.itemSelectionChanged(this);
}

int ListItem::index() const
{
    // This is a linear search, so asking every row for its index costs quadratic time.
    return m_owner.indexOf(this);
}

void ListItem::changed()
{
    ++m_owner.m_changeCount;
    m_owner.m_view.itemChanged(this);
}

// ListItems ----------------------------------------------------------------------------------

ListItems::ListItems(ListView& view)
    : m_view(view)
{
}

ListItems::~ListItems() = default;

const PropertyTable& ListItems::properties()
{
    static const PropertyTable table = PropertyTable::derive("TListItems", Persistent::properties())
                                           .add("Count", &ListItems::count);
    return table;
}

ListItem* ListItems::item(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("list item index " + std::to_string(index) + " out of bounds (" + std::to_string(count())
                                + " rows)");
    return m_items[std::size_t(index)].get();
}

ListItem* ListItems::add()
{
    return insert(count());
}

ListItem* ListItems::insert(int index)
{
    return insertItem(index, std::make_unique<ListItem>(*this));
}

ListItem* ListItems::add(std::string caption, const std::vector<std::string>& subItems)
{
    return insert(count(), std::move(caption), subItems);
}

ListItem* ListItems::insert(int index, std::string caption, const std::vector<std::string>& subItems)
{
    if (index < 0 || index > count())
        throw std::out_of_range("list item index " + std::to_string(index) + " out of bounds");
    // std::make_unique cannot reach the private constructor, so the row is built with new.
    return insertItem(index, std::unique_ptr<ListItem>(new ListItem(*this, std::move(caption), subItems)));
}

ListItem* ListItems::insertItem(int index, std::unique_ptr<ListItem> item)
{
    if (index < 0 || index > count())
        throw std::out_of_range("list item index " + std::to_string(index) + " out of bounds");
    // The counter grows even inside an update, so changeCount moves with every row change however
    // the notifications are batched.
    ++m_changeCount;
    ListItem* raw = item.get();
    // Inside an update, beginUpdate has already told the view a reset began. The row goes in
    // silently and the reset in endUpdate covers it.
    if (m_updateCount > 0) {
        m_items.insert(m_items.begin() + index, std::move(item));
        m_changedWhileUpdating = true;
        return raw;
    }
    // The begin and end calls must surround the vector change, so that the Qt model sees the row
    // count move between them. Here first and last are both the new row.
    m_view.aboutToInsert(index, index);
    m_items.insert(m_items.begin() + index, std::move(item));
    m_view.inserted();
    return raw;
}

void ListItems::remove(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("list item index " + std::to_string(index) + " out of bounds");
    ++m_changeCount;
    if (m_updateCount > 0) {
        m_items.erase(m_items.begin() + index);
        m_changedWhileUpdating = true;
        return;
    }
    m_view.aboutToRemove(index, index);
    m_items.erase(m_items.begin() + index);
    m_view.removed();
}

void ListItems::clear()
{
    // Clearing an empty list is no change: the counter is not bumped and no reset is sent.
    if (m_items.empty())
        return;
    ++m_changeCount;
    if (m_updateCount > 0) {
        m_items.clear();
        m_changedWhileUpdating = true;
        return;
    }
    m_view.aboutToReset();
    m_items.clear();
    m_view.reset();
}

int ListItems::indexOf(const ListItem* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

void ListItems::beginUpdate()
{
    // Only the outermost beginUpdate starts the view's reset, and nested pairs just count. For
    // example, begin, begin, end, end gives one aboutToReset and one reset.
    if (m_updateCount++ == 0) {
        m_changedWhileUpdating = false;
        m_view.aboutToReset();
    }
}

void ListItems::endUpdate()
{
    // An endUpdate with no matching beginUpdate does nothing.
    if (m_updateCount > 0 && --m_updateCount == 0)
        m_view.reset();
}

void ListItems::sort(const std::function<bool(const ListItem&, const ListItem&)>& less)
{
    ++m_changeCount;
    // Inside an update the outer reset already covers the reorder. Otherwise the sort brings its
    // own reset, so the views reread every row.
    const bool reset = m_updateCount == 0;
    if (reset)
        m_view.aboutToReset();
    // stable_sort keeps rows that compare equal in their order. The selected flag lives on each
    // ListItem, so it moves with its row.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const std::unique_ptr<ListItem>& a, const std::unique_ptr<ListItem>& b) { return less(*a, *b); });
    if (reset)
        m_view.reset();
}

// Columns ------------------------------------------------------------------------------------

ListColumn::ListColumn(Collection& collection)
    : CollectionItem(collection)
{
}

const PropertyTable& ListColumn::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TListColumn", CollectionItem::properties())
            .add("Caption", &ListColumn::caption, &ListColumn::setCaption)
            .add("Width", &ListColumn::width, &ListColumn::setWidth)
            .addEnum("Alignment", &ListColumn::alignment, &ListColumn::setAlignment,
                     {"taLeftJustify", "taRightJustify", "taCenter"})
            .add("AutoSize", &ListColumn::autoSize, &ListColumn::setAutoSize);
    return table;
}

void ListColumn::setCaption(const std::string& caption)
{
    m_caption = caption;
    changed();
}

void ListColumn::setWidth(int width)
{
    // A negative width is stored as 0.
    m_width = std::max(0, width);
    changed();
}

void ListColumn::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    changed();
}

void ListColumn::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    changed();
}

ListColumns::ListColumns(ListView& view)
    : m_view(view)
{
}

const PropertyTable& ListColumns::properties()
{
    static const PropertyTable table = PropertyTable::derive("TListColumns", Collection::properties());
    return table;
}

std::unique_ptr<CollectionItem> ListColumns::createItem()
{
    return std::make_unique<ListColumn>(*this);
}

void ListColumns::update(CollectionItem* item)
{
    // createItem makes only ListColumn items, and this cast relies on that.
    m_view.columnsChanged(static_cast<ListColumn*>(item));
}

} // namespace corvane::toolkit
