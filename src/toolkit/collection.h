#pragma once

#include "toolkit/export.h"
#include "toolkit/persistent.h"

#include <memory>
#include <vector>

namespace corvane::toolkit {

class Collection;

/// One item of a Collection (a list-view column, for example).
class CORVANE_TOOLKIT_API CollectionItem : public Persistent {
public:
    explicit CollectionItem(Collection& collection);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    Collection& collection() const { return m_collection; }
    int index() const;

protected:
    /// Items call this after a change of their own.
    void changed();

private:
    Collection& m_collection;
};

/// An owned, ordered list of items of one class, as the old TCollection: resources give
/// it as <item ... end> blocks.
class CORVANE_TOOLKIT_API Collection : public Persistent {
public:
    Collection();
    ~Collection() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int count() const { return static_cast<int>(m_items.size()); }
    CollectionItem* item(int index) const;
    int indexOf(const CollectionItem* item) const;
    CollectionItem* add();
    CollectionItem* insert(int index);
    void remove(int index);
    void clear();
    void beginUpdate() { ++m_updateCount; }
    void endUpdate();

    void clearCollection() override { clear(); }
    Persistent* addCollectionItem() override { return add(); }

protected:
    virtual std::unique_ptr<CollectionItem> createItem() = 0;
    /// After a change: item is the changed item, or nullptr for a change of the list.
    virtual void update(CollectionItem* item);

private:
    friend class CollectionItem;
    void itemChanged(CollectionItem* item);
    std::vector<std::unique_ptr<CollectionItem>> m_items;
    int m_updateCount = 0;
};

} // namespace corvane::toolkit
