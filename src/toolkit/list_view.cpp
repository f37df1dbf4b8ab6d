/*
 * Presents ListItems and ListColumns through Qt item views. One table model reads rows and columns
 * straight from the list view. That model is shared by a QListView, used for the icon, small-icon
 * and list styles, and a QTreeView, used for report style; both sit in a stacked widget and share
 * one selection model. ListItems calls the about/after hooks so the model brackets each change.
 * Selection flows both ways: from the rows' flags into Qt through itemSelectionChanged and
 * restoreSelection, and from Qt into the flags through syncSelectionFromView. The
 * m_syncingSelection flag stops each direction from echoing back.
 */
#include "toolkit/list_view.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

namespace corvane::toolkit {

namespace detail {

// Answers Qt's questions by asking the ListView each time, without keeping a copy of the rows. Its
// begin/end helpers expose Qt's protected notification calls so the ListView can bracket the
// changes ListItems makes.
class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(ListView& view)
        : m_view(view)
    {
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_view.items().count();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        // There is always at least one column, so the non-report styles show captions even when no
        // columns are defined.
        return parent.isValid() ? 0 : std::max(1, m_view.columns().count());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against the current count, because a view may ask while the rows are
        // changing.
        if (!index.isValid() || index.row() >= m_view.items().count())
            return {};
        const ListItem* item = m_view.items().item(index.row());
        // The edit role serves only the caption, the one cell that can be edited.
        if (role == Qt::DisplayRole || (role == Qt::EditRole && index.column() == 0))
            return QString::fromStdString(item->cell(index.column()));
        // Alignment comes from the defined column. The implicit column of a list with no columns
        // keeps Qt's default.
        if (role == Qt::TextAlignmentRole && index.column() < m_view.columns().count()) {
            switch (m_view.columns().column(index.column())->alignment()) {
            case Alignment::RightJustify: return int(Qt::AlignRight | Qt::AlignVCenter);
            case Alignment::Center: return int(Qt::AlignCenter);
            case Alignment::LeftJustify: return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_view.columns().count())
            return QString::fromStdString(m_view.columns().column(section)->caption());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A caption is edited in place unless the list is read-only.
        const Qt::ItemFlags editable = index.column() == 0 && !m_view.readOnly() ? Qt::ItemIsEditable : Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | editable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || index.column() != 0 || index.row() >= m_view.items().count())
            return false;
        // The new text goes through captionEdited, where the OnEdited handler may change it before
        // the row's caption is set.
        m_view.captionEdited(m_view.items().item(index.row()), value.toString().toStdString());
        return true;
    }
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    // Resets nest: only the outermost begin/end pair calls Qt's reset, so a reset opened while
    // another is open folds into the outer one.
    void beginReset()
    {
        if (m_resetDepth++ == 0)
            beginResetModel();
    }
    void endReset()
    {
        if (m_resetDepth > 0 && --m_resetDepth == 0)
            endResetModel();
    }
    bool resetting() const { return m_resetDepth > 0; }
    // Repaints every cell of one row, from column 0 to the last column.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }
    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1); }

private:
    ListView& m_view;
    int m_resetDepth = 0;
};

} // namespace detail

ListView::ListView(Component* owner)
    : Control(owner, new detail::Bridged<QStackedWidget>)
{
    m_items = std::make_unique<ListItems>(*this);
    m_columns = std::make_unique<ListColumns>(*this);
    m_model = std::make_unique<detail::ListViewModel>(*this);
    // Both views go into the stack at fixed positions, the list at 0 and the tree at 1.
    // setViewStyle and the other setters rely on these indexes.
    auto* tree = new QTreeView;
    auto* list = new QListView;
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->header()->setStretchLastSection(false); // a column is as wide as its Width says
    tree->setModel(m_model.get());
    list->setModel(m_model.get());
    // Sharing the tree's selection model makes both views show the same selection, so a style
    // switch keeps it. The list's own selection model is no longer used and is deleted.
    QItemSelectionModel* oldListSelection = list->selectionModel();
    list->setSelectionModel(tree->selectionModel());
    delete oldListSelection;
    stack()->addWidget(list);
    stack()->addWidget(tree);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tree), static_cast<QAbstractItemView*>(list)}) {
        // F2 or a click on the selected row edits its caption (when the list allows it).
        v->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        v->setFocusPolicy(Qt::StrongFocus);
        bridgeWidget(v->viewport());
    }
    setTabStop(true);
    setColor(Colors::Window);
    setBounds(0, 0, 250, 150);
    // The setters run here instead of leaving the fields at their defaults, so the Qt views match
    // the stored values from the start.
    setViewStyle(ViewStyle::Icon);
    setMultiSelect(false);
    // The signal is connected only on the tree's selection model, because that model is the shared
    // one.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, tree,
                     [this](const QItemSelection&, const QItemSelection&) { syncSelectionFromView(); });
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [this](int section) {
        if (m_columnClick && section < m_columns->count())
            onColumnClick(*this, m_columns->column(section));
    });
    // A drag on the header writes the new width back to the column. The inequality check keeps the
    // echo through setWidth and sizeColumn from resizing again.
    QObject::connect(tree->header(), &QHeaderView::sectionResized, tree, [this](int section, int, int size) {
        if (section < m_columns->count() && m_columns->column(section)->width() != size)
            m_columns->column(section)->setWidth(size);
    });
}

ListView::~ListView()
{
    // With the flag set, itemSelectionChanged and syncSelectionFromView return at once while the
    // members are torn down.
    beginDestroy();
    // The model goes before the views; nothing it says on the way reaches the rows.
    m_syncingSelection = true;
}

const PropertyTable& ListView::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TListView", Control::properties())
            .addObject("Columns", &ListView::columns)
            .addObject("Items", &ListView::items)
            .addEnum("ViewStyle", &ListView::viewStyle, &ListView::setViewStyle,
                     {"vsIcon", "vsSmallIcon", "vsList", "vsReport"})
            .add("MultiSelect", &ListView::multiSelect, &ListView::setMultiSelect)
            .add("ReadOnly", &ListView::readOnly, &ListView::setReadOnly)
            .add("RowSelect", &ListView::rowSelect, &ListView::setRowSelect)
            .add("ShowColumnHeaders", &ListView::showColumnHeaders, &ListView::setShowColumnHeaders)
            .add("HideSelection", &ListView::hideSelection, &ListView::setHideSelection)
            .add("GridLines", &ListView::gridLines, &ListView::setGridLines)
            .add("ColumnClick", &ListView::columnClick, &ListView::setColumnClick)
            .addEnum("SortType", &ListView::sortType, &ListView::setSortType, {"stNone", "stData", "stText", "stBoth"})
            .add("ItemIndex", &ListView::itemIndex, &ListView::setItemIndex)
            .addEvent("OnChange", &ListView::onChange)
            .addEvent("OnChanging", &ListView::onChanging)
            .addEvent("OnSelectItem", &ListView::onSelectItem)
            .addEvent("OnColumnClick", &ListView::onColumnClick)
            .addEvent("OnCompare", &ListView::onCompare)
            .addEvent("OnEdited", &ListView::onEdited);
    return table;
}

QStackedWidget* ListView::stack() const
{
    return static_cast<QStackedWidget*>(widget());
}

QAbstractItemView* ListView::currentView() const
{
    return static_cast<QAbstractItemView*>(stack()->currentWidget());
}

void ListView::captionEdited(ListItem* item, std::string text)
{
    // self turns null if the handler destroys the list view. The row check then confirms the item
    // still sits at its old row before its caption is set.
    ComponentRef<ListView> self(this);
    const int row = items().indexOf(item);
    onEdited(*this, item, text);
    // The handler may have changed the text, or the rows.
    if (self && row >= 0 && row < items().count() && items().item(row) == item)
        item->setCaption(text);
}

void ListView::editCaption(ListItem* item)
{
    const int row = items().indexOf(item);
    // Editing is refused for an item that is not in the list, or when the list is read-only.
    if (row < 0 || readOnly())
        return;
    currentView()->edit(m_model->index(row, 0));
}

void ListView::setViewStyle(ViewStyle style)
{
    m_viewStyle = style;
    // The small-icon, icon and list styles share the QListView. Only Icon uses icon mode, and only
    // List flows top to bottom, so SmallIcon is list mode flowing left to right.
    auto* list = static_cast<QListView*>(stack()->widget(0));
    if (style == ViewStyle::Report) {
        stack()->setCurrentIndex(1);
    } else {
        list->setViewMode(style == ViewStyle::Icon ? QListView::IconMode : QListView::ListMode);
        list->setFlow(style == ViewStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
        list->setWrapping(true);
        stack()->setCurrentIndex(0);
    }
    // Focus given to the stack goes on to whichever view is shown.
    widget()->setFocusProxy(currentView());
}

void ListView::setMultiSelect(bool multi)
{
    m_multiSelect = multi;
    // Both views get the mode, so a later style change keeps it.
    for (int i = 0; i < 2; ++i)
        static_cast<QAbstractItemView*>(stack()->widget(i))
            ->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    static_cast<QTreeView*>(stack()->widget(1))->setAllColumnsShowFocus(rowSelect);
}

void ListView::setShowColumnHeaders(bool show)
{
    m_showColumnHeaders = show;
    static_cast<QTreeView*>(stack()->widget(1))->setHeaderHidden(!show);
}

void ListView::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette palette = widget()->palette();
    if (hide) {
        // Hiding the selection paints an unfocused view's highlight in its base and text colours,
        // so its selected rows look unselected.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
    } else {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, toQColor(Colors::BtnFace));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, toQColor(Colors::BtnText));
    }
    for (int i = 0; i < 2; ++i)
        stack()->widget(i)->setPalette(palette);
}

void ListView::setSortType(SortType type)
{
    m_sortType = type;
    // Any sort type other than None sorts the rows right away, through OnCompare if set.
    if (type != SortType::None)
        alphaSort();
}

ListItem* ListView::selected() const
{
    // A linear scan returns the first selected row, or null if none is selected.
    for (int i = 0; i < m_items->count(); ++i)
        if (m_items->item(i)->selected())
            return m_items->item(i);
    return nullptr;
}

void ListView::setSelected(ListItem* item)
{
    // Clearing the Qt selection reaches the rows' flags through the selectionChanged connection.
    // The chosen item's flag is then pushed back into Qt.
    clearSelection();
    if (item)
        item->setSelected(true);
}

int ListView::itemIndex() const
{
    ListItem* item = selected();
    return item ? item->index() : -1;
}

void ListView::setItemIndex(int index)
{
    // An index out of range, such as -1, just clears the selection.
    setSelected(index >= 0 && index < m_items->count() ? m_items->item(index) : nullptr);
}

int ListView::selCount() const
{
    int n = 0;
    for (int i = 0; i < m_items->count(); ++i)
        if (m_items->item(i)->selected())
            ++n;
    return n;
}

ListItem* ListView::itemFocused() const
{
    // The focused item is Qt's current index, which itemSelectionChanged moves to each newly
    // selected row.
    const QModelIndex current = currentView()->currentIndex();
    return current.isValid() && current.row() < m_items->count() ? m_items->item(current.row()) : nullptr;
}

void ListView::clearSelection()
{
    currentView()->selectionModel()->clearSelection();
}

void ListView::selectAll()
{
    // Select-all does nothing unless the list is in multi-select mode.
    if (m_multiSelect)
        currentView()->selectAll();
}

void ListView::customSort(const std::function<int(const ListItem&, const ListItem&)>& compare)
{
    // compare returns a negative, zero or positive result, and only a negative result puts a
    // before b.
    m_items->sort([&](const ListItem& a, const ListItem& b) { return compare(a, b) < 0; });
}

void ListView::alphaSort()
{
    customSort([this](const ListItem& a, const ListItem& b) {
        // With an OnCompare handler, the handler's result decides; it starts at 0, so a handler
        // that sets nothing makes the rows equal. Without one, captions compare
        // case-insensitively.
        if (onCompare) {
            int result = 0;
            onCompare(*this, const_cast<ListItem*>(&a), const_cast<ListItem*>(&b), 0, result);
            return result;
        }
        return QString::compare(QString::fromStdString(a.caption()), QString::fromStdString(b.caption()),
                                Qt::CaseInsensitive);
    });
}

void ListView::itemChanged(ListItem* item)
{
    // Changes during an update go unreported, because the closing reset rereads every row.
    if (m_items->isUpdating())
        return;
    const int row = m_items->indexOf(item);
    // An item that is not, or no longer, in the list is ignored.
    if (row < 0)
        return;
    m_model->rowChanged(row);
    onChange(*this, item, ItemChange::Text);
}

void ListView::itemSelectionChanged(ListItem* item)
{
    if (m_syncingSelection || m_items->isUpdating())
        return;
    const int row = m_items->indexOf(item);
    if (row < 0)
        return;
    QItemSelectionModel* selection = currentView()->selectionModel();
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    // In single-select mode this row replaces the Qt selection; in multi-select mode it is added
    // to it.
    if (item->selected())
        flags |= m_multiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Deselect;
    selection->select(m_model->index(row, 0), flags);
    // The selected row also becomes current. NoUpdate keeps setting it from changing the selection
    // again.
    if (item->selected())
        selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ListView::syncSelectionFromView()
{
    if (m_syncingSelection)
        return;
    // All flag changes are collected before any handler runs, so a handler that edits the
    // selection cannot upset this scan.
    QItemSelectionModel* selection = currentView()->selectionModel();
    std::vector<std::pair<ListItem*, bool>> changes;
    for (int row = 0; row < m_items->count(); ++row) {
        ListItem* item = m_items->item(row);
        const bool now = selection->isRowSelected(row, {});
        if (now != item->m_selected) {
            item->m_selected = now;
            changes.emplace_back(item, now);
        }
    }
    // self goes null if a handler destroys the list view, which ends the loop before the view is
    // touched again.
    ComponentRef<ListView> self(this);
    for (auto& [item, now] : changes) {
        if (!self)
            return;
        onChange(*this, item, ItemChange::State);
        if (!self)
            return;
        onSelectItem(*this, item, now);
    }
}

void ListView::aboutToInsert(int first, int last)
{
    m_model->beginInsert(first, last);
}

void ListView::inserted()
{
    m_model->endInsert();
}

void ListView::aboutToRemove(int first, int last)
{
    m_model->beginRemove(first, last);
}

void ListView::removed()
{
    m_model->endRemove();
}

void ListView::aboutToReset()
{
    m_model->beginReset();
}

void ListView::reset()
{
    m_model->endReset();
    columnsChanged(nullptr); // also puts the selection back
}

void ListView::restoreSelection()
{
    // Selection stays with its rows: put the rows' flags back into the views.
    if (m_model->resetting())
        return; // the reset that is under way does it when it ends
    // The flag keeps syncSelectionFromView from copying the half-rebuilt Qt selection back into
    // the rows.
    m_syncingSelection = true;
    QItemSelectionModel* selection = currentView()->selectionModel();
    selection->clearSelection();
    QItemSelection rows;
    // Each selected row is selected across all of its columns, in one select call at the end.
    for (int row = 0; row < m_items->count(); ++row)
        if (m_items->item(row)->m_selected)
            rows.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount({}) - 1));
    if (!rows.isEmpty())
        selection->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_syncingSelection = false;
}

void ListView::columnsChanged(ListColumn* column)
{
    auto* tree = static_cast<QTreeView*>(stack()->widget(1));
    // A null column means anything may have changed. The model is reset, every column is sized
    // again and the rows' selection is put back.
    if (!column) {
        // The constructor creates m_model after the items and columns, so a call that comes before
        // that finds it null.
        if (!m_model)
            return;
        m_model->beginReset();
        m_model->endReset();
        for (int i = 0; i < m_columns->count(); ++i)
            sizeColumn(*tree, *m_columns->column(i));
        restoreSelection(); // a reset clears the views' selection, not the rows'
        return;
    }
    sizeColumn(*tree, *column);
    // A change to a single column needs only its size and the header texts refreshed.
    m_model->headerChanged();
}

void ListView::sizeColumn(QTreeView& tree, const ListColumn& column)
{
    // An AutoSize column is as wide as its widest text; the others as Width says.
    const int i = column.index();
    tree.header()->setSectionResizeMode(i, column.autoSize() ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    // The width is applied only when it differs, so a header drag that wrote the width back does
    // not resize the section again.
    if (!column.autoSize() && tree.header()->sectionSize(i) != column.width())
        tree.header()->resizeSection(i, column.width());
}

void ListView::applyColor()
{
    Control::applyColor();
    // The views inside the stack get the base colour as well as the stack itself.
    for (int i = 0; i < stack()->count(); ++i)
        applyBaseColor(stack()->widget(i));
}

} // namespace corvane::toolkit
