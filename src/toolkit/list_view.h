#pragma once

#include "toolkit/control.h"
#include "toolkit/list_items.h"

#include <memory>

class QAbstractItemView;
class QTreeView;
class QStackedWidget;

namespace corvane::toolkit {

enum class ViewStyle { Icon, SmallIcon, List, Report }; // vsIcon ...
enum class ItemChange { Text, Image, State };            // ctText ...
enum class SortType { None, Data, Text, Both };          // stNone ...

namespace detail {
class ListViewModel;
}

/// A list of rows: icons, a list, or a report with columns (Columns; rows hold their
/// further cells as SubItems).
class CORVANE_TOOLKIT_API ListView : public Control {
public:
    explicit ListView(Component* owner = nullptr);
    ~ListView() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    ListItems& items() { return *m_items; }
    ListColumns& columns() { return *m_columns; }
    ViewStyle viewStyle() const { return m_viewStyle; }
    void setViewStyle(ViewStyle style);
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool multi);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool rowSelect() const { return m_rowSelect; }
    void setRowSelect(bool rowSelect);
    bool showColumnHeaders() const { return m_showColumnHeaders; }
    void setShowColumnHeaders(bool show);
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);
    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool grid) { m_gridLines = grid; }
    bool columnClick() const { return m_columnClick; }
    void setColumnClick(bool click) { m_columnClick = click; }
    SortType sortType() const { return m_sortType; }
    void setSortType(SortType type);

    /// The first selected row, or nullptr; setting it selects that row alone.
    ListItem* selected() const;
    void setSelected(ListItem* item);
    int itemIndex() const;
    void setItemIndex(int index);
    int selCount() const;
    ListItem* itemFocused() const;
    void clearSelection();
    void selectAll();
    /// Sorts by a compare function (negative, zero, positive), as the old CustomSort.
    void customSort(const std::function<int(const ListItem&, const ListItem&)>& compare);
    /// Sorts by caption without case (or by OnCompare when it is set).
    void alphaSort();

    Event<void(Component& sender, ListItem* item, ItemChange change)> onChange;
    Event<void(Component& sender, ListItem* item, ItemChange change, bool& allowChange)> onChanging;
    Event<void(Component& sender, ListItem* item, bool selected)> onSelectItem;
    Event<void(Component& sender, ListColumn* column)> onColumnClick;
    Event<void(Component& sender, ListItem* item1, ListItem* item2, int data, int& compare)> onCompare;
    /// A caption edited in place: the handler gets the new text and may change it (back
    /// to the old caption, say); the row then takes the text.
    Event<void(Component& sender, ListItem* item, std::string& text)> onEdited;

    /// Starts editing a row's caption in place, as F2 on the row does.
    void editCaption(ListItem* item);
    /// Internal: the editor finished with this text.
    void captionEdited(ListItem* item, std::string text);

    QAbstractItemView* currentView() const;
    QStackedWidget* stack() const;

protected:
    void applyColor() override;

private:
    friend class ListItem;
    friend class ListItems;
    friend class ListColumns;
    void itemChanged(ListItem* item);
    void itemSelectionChanged(ListItem* item);
    void aboutToInsert(int first, int last);
    void inserted();
    void aboutToRemove(int first, int last);
    void removed();
    void aboutToReset();
    void reset();
    void columnsChanged(ListColumn* column);
    static void sizeColumn(QTreeView& tree, const ListColumn& column);
    void syncSelectionFromView();
    /// Puts the rows' selection back into the views after a reset of the model.
    void restoreSelection();

    std::unique_ptr<ListItems> m_items;
    std::unique_ptr<ListColumns> m_columns;
    std::unique_ptr<detail::ListViewModel> m_model;
    ViewStyle m_viewStyle = ViewStyle::Icon;
    bool m_multiSelect = false, m_readOnly = false, m_rowSelect = false, m_showColumnHeaders = true,
         m_hideSelection = true, m_gridLines = false, m_columnClick = true;
    SortType m_sortType = SortType::None;
    bool m_syncingSelection = false;
};

} // namespace corvane::toolkit
