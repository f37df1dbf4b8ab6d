/*
 * Implements an owning list of items made by the subclass's createItem(), with change notification
 * through the virtual update(). Items report their own changes via changed(), list edits report a
 * nullptr item, and beginUpdate/endUpdate suppress these calls until the outermost endUpdate
 * issues a single update(nullptr).
 */
#include "toolkit/collection.h"

#include "toolkit/property_table.h"

#include <stdexcept>
#include <string>

namespace corvane::toolkit {

CollectionItem::CollectionItem(Collection& collection)
    : m_collection(collection)
{
}

const PropertyTable& CollectionItem::properties()
{
    static const PropertyTable table = PropertyTable::derive("TCollectionItem", Persistent::properties());
    return table;
}

int CollectionItem::index() const
{
    // Linear search by pointer; an item not in its collection gives -1.
    return m_collection.indexOf(this);
}

void CollectionItem::changed()
{
    m_collection.itemChanged(this);
}

Collection::Collection() = default;
Collection::~Collection() = default;

const PropertyTable& Collection::properties()
{
    static const PropertyTable table = PropertyTable::derive("TCollection", Persistent::properties());
    return table;
}

CollectionItem* Collection::item(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("collection index " + std::to_string(index) + " out of bounds");
    return m_items[std::size_t(index)].get();
}

int Collection::indexOf(const CollectionItem* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

CollectionItem* Collection::add()
{
    return insert(count());
}

CollectionItem* Collection::insert(int index)
{
    // index may equal count(), which appends; add() relies on that.
    if (index < 0 || index > count())
        throw std::out_of_range("collection index " + std::to_string(index) + " out of bounds");
    auto it = m_items.insert(m_items.begin() + index, createItem());
    CollectionItem* item = it->get();
    itemChanged(nullptr);
    return item;
}

void Collection::remove(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("collection index " + std::to_string(index) + " out of bounds");
    m_items.erase(m_items.begin() + index);
    itemChanged(nullptr);
}

void Collection::clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    itemChanged(nullptr);
}

void Collection::endUpdate()
{
    // An endUpdate at count zero is ignored; two beginUpdate calls need two endUpdate calls before
    // update runs.
    if (m_updateCount > 0 && --m_updateCount == 0)
        update(nullptr);
}

void Collection::update(CollectionItem*) { }

void Collection::itemChanged(CollectionItem* item)
{
    // While an update is open, changes are dropped rather than queued; only the final
    // update(nullptr) reports them.
    if (m_updateCount == 0)
        update(item);
}

} // namespace corvane::toolkit
