#pragma once

#include "toolkit/collection.h"
#include "toolkit/persistent.h"
#include "toolkit/strings.h"
#include "toolkit/types.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::toolkit {

class ListView;
class ListItems;

/// One row of a list view: its Caption (first column) and SubItems (further columns).
class CORVANE_TOOLKIT_API ListItem : public Persistent {
public:
    explicit ListItem(ListItems& owner);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    Strings& subItems() { return m_subItems; }
    const Strings& subItems() const { return m_subItems; }
    /// The text of column k (0 = Caption), empty beyond the sub-items.
    std::string cell(int column) const;
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }
    const std::any& data() const { return m_data; }
    void setData(std::any data) { m_data = std::move(data); }
    int index() const;
    ListItems& owner() const { return m_owner; }

private:
    friend class ListItems;
    friend class ListView;
    ListItem(ListItems& owner, std::string caption, const std::vector<std::string>& subItems);
    void changed();
    ListItems& m_owner;
    std::string m_caption;
    StringList m_subItems;
    bool m_selected = false;
    int m_imageIndex = -1;
    std::any m_data;
};

/// The rows of a list view. Adding a row costs the same however many rows there are;
/// between beginUpdate and endUpdate the view is told once, at the end.
class CORVANE_TOOLKIT_API ListItems : public Persistent {
public:
    explicit ListItems(ListView& view);
    ~ListItems() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int count() const { return static_cast<int>(m_items.size()); }
    ListItem* item(int index) const;
    ListItem* operator[](int index) const { return item(index); }
    ListItem* add();
    ListItem* insert(int index);
    /// A row made whole before the view hears of it: one notification, however many
    /// cells, and no search for the row (filling a long list stays linear).
    ListItem* add(std::string caption, const std::vector<std::string>& subItems);
    ListItem* insert(int index, std::string caption, const std::vector<std::string>& subItems);
    void remove(int index);
    void clear();
    int indexOf(const ListItem* item) const;
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }
    /// Reorders the rows by less (stable); selection stays with its rows.
    void sort(const std::function<bool(const ListItem&, const ListItem&)>& less);
    /// Grows with every change of the rows: added, removed, reordered, or a text changed.
    /// Code that keeps facts about the rows compares it to know they still hold.
    std::uint64_t changeCount() const { return m_changeCount; }

    void clearCollection() override { clear(); }
    Persistent* addCollectionItem() override { return add(); }

private:
    friend class ListItem;
    friend class ListView;
    ListItem* insertItem(int index, std::unique_ptr<ListItem> item);
    ListView& m_view;
    std::vector<std::unique_ptr<ListItem>> m_items;
    int m_updateCount = 0;
    bool m_changedWhileUpdating = false;
    std::uint64_t m_changeCount = 0;
};

/// One column of a list view in report style.
class CORVANE_TOOLKIT_API ListColumn : public CollectionItem {
public:
    explicit ListColumn(Collection& collection);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    int width() const { return m_width; }
    void setWidth(int width);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

private:
    std::string m_caption;
    int m_width = 50;
    Alignment m_alignment = Alignment::LeftJustify;
    bool m_autoSize = false;
};

/// The columns of a list view.
class CORVANE_TOOLKIT_API ListColumns : public Collection {
public:
    explicit ListColumns(ListView& view);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    ListColumn* column(int index) const { return static_cast<ListColumn*>(item(index)); }
    ListColumn* addColumn() { return static_cast<ListColumn*>(add()); }

protected:
    std::unique_ptr<CollectionItem> createItem() override;
    void update(CollectionItem* item) override;

private:
    ListView& m_view;
};

} // namespace corvane::toolkit
