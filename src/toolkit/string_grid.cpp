/*
 * Maps a string grid onto a QTableWidget whose cell items are created only when needed. Fixed rows
 * and columns are items in the button-face colour that cannot be selected or edited. Per-column
 * features live in StringGrid maps: pick lists, ellipsis buttons, check boxes and alignments. The
 * item delegate reads these maps when it builds an editor, and the widget subclass passes every
 * cursor move and mouse press to selectCell so OnSelectCell can veto it. Count setters re-run
 * styleFixed and prepareCheckCells so that new cells get the right flags and check boxes.
 */
#include "toolkit/string_grid.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <map>

namespace corvane::toolkit {

namespace {

class GridWidget : public detail::Bridged<QTableWidget> {
public:
    StringGrid* grid = nullptr;
    // True while a cell editor is open.
    bool editing() const { return state() == EditingState; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex next = Bridged<QTableWidget>::moveCursor(action, modifiers);
        // A keyboard move to another cell is checked with selectCell first; if that is refused,
        // the cursor stays on the current cell.
        if (grid && next.isValid() && next != currentIndex() && !grid->selectCell(next.column(), next.row()))
            return currentIndex();
        return next;
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex at = indexAt(event->position().toPoint());
        // A press on another cell that selectCell refuses is swallowed, so neither the current
        // cell nor any open editor changes.
        if (grid && at.isValid() && at != currentIndex() && !grid->selectCell(at.column(), at.row()))
            return;
        Bridged<QTableWidget>::mousePressEvent(event);
    }
};

} // namespace

class GridDelegate : public QStyledItemDelegate {
public:
    // Owned by the table view, which deletes it with itself.
    GridDelegate(StringGrid& grid, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Pick-list columns edit with a combo box whose first entry is empty, so a cell can be set
        // back to empty text.
        if (const auto lines = m_grid.columnPickList(index.column()); !lines.empty()) {
            auto* list = new QComboBox(parent);
            list->addItem(QString());
            for (const std::string& line : lines)
                list->addItem(QString::fromStdString(line));
            return list;
        }
        // Columns without an edit button get the standard editor.
        if (!m_grid.columnEditButton(index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QWidget(parent);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* edit = new QLineEdit(box);
        auto* button = new QToolButton(box);
        button->setText("...");
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit);
        layout->addWidget(button);
        // The container hands focus to its line edit; the button takes none, so clicking it keeps
        // focus in the edit.
        box->setFocusProxy(edit);
        StringGrid* grid = &m_grid;
        const int col = index.column(), row = index.row();
        // The column and row are fixed when the editor is made. The connection is tied to the
        // container and ends when the editor is destroyed.
        QObject::connect(button, &QToolButton::clicked, box, [grid, col, row] { grid->onEditButtonClick(*grid, col, row); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // A text that is not in the list selects the empty first entry: findText gives -1 and
            // max turns it into 0.
            list->setCurrentIndex(std::max(0, list->findText(index.data().toString())));
            return;
        }
        // The ellipsis editor is recognised by its inner QLineEdit together with the column check,
        // so other editors go to the base class.
        if (auto* edit = editor->findChild<QLineEdit*>(); edit && m_grid.columnEditButton(index.column()))
            edit->setText(index.data().toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* list = qobject_cast<QComboBox*>(editor))
            model->setData(index, list->currentText());
        else if (auto* edit = editor->findChild<QLineEdit*>(); edit && m_grid.columnEditButton(index.column()))
            model->setData(index, edit->text());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        // OnSetEditText gets the text as it was stored in the model after each commit, whichever
        // editor was used.
        m_grid.onSetEditText(m_grid, index.column(), index.row(), index.data().toString().toStdString());
    }

private:
    StringGrid& m_grid;
};

StringGrid::StringGrid(Component* owner)
    : Control(owner, new GridWidget)
{
    // Until the back pointer is set, moveCursor and mousePressEvent skip the selectCell check.
    auto* t = static_cast<GridWidget*>(table());
    t->grid = this;
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setItemDelegate(new GridDelegate(*this, t));
    t->setFocusPolicy(Qt::StrongFocus);
    bridgeWidget(t->viewport());
    setTabStop(true);
    setColor(Colors::Window);
    setBounds(0, 0, 320, 120);
    // The table starts with 5 by 5 cells; the calls below give them the 64-pixel width and
    // 24-pixel height defaults.
    t->setColumnCount(5);
    t->setRowCount(5);
    setDefaultColWidth(64);
    setDefaultRowHeight(24);
    setOptions(m_options);
    styleFixed();
}

const PropertyTable& StringGrid::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TStringGrid", Control::properties())
            .add("ColCount", &StringGrid::colCount, &StringGrid::setColCount)
            .add("RowCount", &StringGrid::rowCount, &StringGrid::setRowCount)
            .add("FixedCols", &StringGrid::fixedCols, &StringGrid::setFixedCols)
            .add("FixedRows", &StringGrid::fixedRows, &StringGrid::setFixedRows)
            .add("DefaultColWidth", &StringGrid::defaultColWidth, &StringGrid::setDefaultColWidth)
            .add("DefaultRowHeight", &StringGrid::defaultRowHeight, &StringGrid::setDefaultRowHeight)
            .addSet("Options", &StringGrid::options, &StringGrid::setOptions,
                    {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                     "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
                     "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"})
            .add("Col", &StringGrid::col, &StringGrid::setCol)
            .add("Row", &StringGrid::row, &StringGrid::setRow)
            .addEvent("OnSelectCell", &StringGrid::onSelectCell)
            .addEvent("OnSetEditText", &StringGrid::onSetEditText)
            .addEvent("OnEditButtonClick", &StringGrid::onEditButtonClick);
    return table;
}

QTableWidget* StringGrid::table() const
{
    return static_cast<QTableWidget*>(widget());
}

int StringGrid::colCount() const
{
    return table()->columnCount();
}

void StringGrid::setColCount(int count)
{
    // At least one column is kept. Check cells are prepared for any check column that the new
    // count now brings into range.
    table()->setColumnCount(std::max(1, count));
    prepareCheckCells();
    // Columns at width 0 or 100 get DefaultColWidth; any other width is kept.
    for (int c = 0; c < colCount(); ++c)
        if (table()->columnWidth(c) == 0 || table()->columnWidth(c) == 100)
            table()->setColumnWidth(c, m_defaultColWidth);
    styleFixed();
}

int StringGrid::rowCount() const
{
    return table()->rowCount();
}

void StringGrid::setRowCount(int count)
{
    table()->setRowCount(std::max(1, count));
    styleFixed();
    prepareCheckCells();
}

void StringGrid::setFixedCols(int count)
{
    // FixedCols stays below ColCount so at least one column can be selected; with 5 columns, 7
    // becomes 4.
    m_fixedCols = std::clamp(count, 0, colCount() - 1);
    styleFixed();
}

void StringGrid::setFixedRows(int count)
{
    m_fixedRows = std::clamp(count, 0, rowCount() - 1);
    styleFixed();
}

void StringGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = std::max(0, width);
    // Sets the header default for columns added later, and resizes every existing column,
    // overwriting any custom width.
    table()->horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    for (int c = 0; c < colCount(); ++c)
        table()->setColumnWidth(c, m_defaultColWidth);
}

void StringGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(0, height);
    // A minimum section size of 1 lets rows be set lower than the header's usual minimum.
    table()->verticalHeader()->setMinimumSectionSize(1);
    table()->verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    for (int r = 0; r < rowCount(); ++r)
        table()->setRowHeight(r, m_defaultRowHeight);
}

void StringGrid::setOptions(GridOptions options)
{
    m_options = options;
    QTableWidget* t = table();
    // The table has one grid switch, so either line option shows every line.
    t->setShowGrid(options.has(GridOption::VertLine) || options.has(GridOption::HorzLine));
    // With goEditing, editing starts on double click, on the platform's edit key, or on any typed
    // key.
    t->setEditTriggers(options.has(GridOption::Editing)
                           ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(options.has(GridOption::RowSelect) ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
    t->horizontalHeader()->setSectionResizeMode(options.has(GridOption::ColSizing) ? QHeaderView::Interactive
                                                                                     : QHeaderView::Fixed);
}

int StringGrid::col() const
{
    // When there is no current cell (-1), or it lies in the fixed area, the first non-fixed column
    // is reported.
    return std::max(table()->currentColumn(), m_fixedCols);
}

void StringGrid::setCol(int col)
{
    // Fixed or out-of-range columns are ignored, and the current row is kept.
    if (col >= m_fixedCols && col < colCount())
        table()->setCurrentCell(row(), col);
}

int StringGrid::row() const
{
    return std::max(table()->currentRow(), m_fixedRows);
}

void StringGrid::setRow(int row)
{
    if (row >= m_fixedRows && row < rowCount())
        table()->setCurrentCell(row, col());
}

// Returns the cell's item, creating an empty one if needed. Note that the table takes row before
// column, unlike this class.
QTableWidgetItem* StringGrid::ensureItem(int col, int row) const
{
    QTableWidgetItem* item = table()->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table()->setItem(row, col, item);
    }
    return item;
}

std::string StringGrid::cell(int col, int row) const
{
    const QTableWidgetItem* item = table()->item(row, col);
    const auto check = m_checkColumns.find(col);
    // Data cells of a check column read as that column's on or off text. After setColumnCheck(2,
    // "Y", "N"), a checked cell in column 2 reads "Y". Fixed rows read their plain text.
    if (check != m_checkColumns.end() && row >= m_fixedRows)
        return item && item->checkState() == Qt::Checked ? check->second.first : check->second.second;
    // A cell that was never written has no item and reads as empty.
    return item ? item->text().toStdString() : std::string();
}

void StringGrid::setCell(int col, int row, const std::string& text)
{
    // Writes outside the grid are ignored; they do not grow it.
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    const auto check = m_checkColumns.find(col);
    if (check != m_checkColumns.end() && row >= m_fixedRows) {
        // Any text other than the on text unchecks the cell, including an empty string.
        ensureItem(col, row)->setCheckState(text == check->second.first ? Qt::Checked : Qt::Unchecked);
        return;
    }
    ensureItem(col, row)->setText(QString::fromStdString(text));
    // A newly created item would otherwise lack the cell's or column's alignment.
    applyAlignment(col, row);
}

int StringGrid::colWidth(int col) const
{
    return table()->columnWidth(col);
}

void StringGrid::setColWidth(int col, int width)
{
    // Negative widths become 0, which hides the column.
    table()->setColumnWidth(col, std::max(0, width));
}

int StringGrid::rowHeight(int row) const
{
    return table()->rowHeight(row);
}

void StringGrid::setRowHeight(int row, int height)
{
    table()->setRowHeight(row, std::max(0, height));
}

std::vector<std::string> StringGrid::rowTexts(int row) const
{
    std::vector<std::string> out;
    // Goes through cell(), so check columns give their on or off texts.
    for (int c = 0; c < colCount(); ++c)
        out.push_back(cell(c, row));
    return out;
}

std::vector<std::string> StringGrid::colTexts(int col) const
{
    std::vector<std::string> out;
    for (int r = 0; r < rowCount(); ++r)
        out.push_back(cell(col, r));
    return out;
}

void StringGrid::setCellAlignment(int col, int row, Alignment alignment)
{
    // A cell's own alignment takes precedence over its column's alignment.
    m_cellAlignment[{col, row}] = alignment;
    applyAlignment(col, row);
}

void StringGrid::setColAlignment(int col, Alignment alignment)
{
    m_colAlignment[col] = alignment;
    // Only existing items are restyled, so empty cells gain no items; setCell applies the
    // alignment when a cell is written later.
    for (int r = 0; r < rowCount(); ++r)
        if (table()->item(r, col))
            applyAlignment(col, r);
}

Alignment StringGrid::cellAlignment(int col, int row) const
{
    auto cell = m_cellAlignment.find({col, row});
    if (cell != m_cellAlignment.end())
        return cell->second;
    auto column = m_colAlignment.find(col);
    // Lookup order: cell alignment, then column alignment, then left.
    return column != m_colAlignment.end() ? column->second : Alignment::LeftJustify;
}

void StringGrid::applyAlignment(int col, int row)
{
    const Alignment a = cellAlignment(col, row);
    // Vertical centring is always added to the horizontal choice.
    const Qt::Alignment q = a == Alignment::RightJustify ? Qt::AlignRight : a == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    ensureItem(col, row)->setTextAlignment(q | Qt::AlignVCenter);
}

void StringGrid::setCellHint(int col, int row, const std::string& hint)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    ensureItem(col, row)->setToolTip(QString::fromStdString(hint));
}

std::string StringGrid::cellHint(int col, int row) const
{
    const QTableWidgetItem* item = table()->item(row, col);
    return item ? item->toolTip().toStdString() : std::string();
}

void StringGrid::setColumnEditButton(int col, bool button)
{
    if (button)
        m_editButtonColumns.insert(col);
    else
        m_editButtonColumns.erase(col);
}

void StringGrid::setColumnPickList(int col, std::vector<std::string> lines)
{
    // An empty list removes the pick list, so the column goes back to the plain or ellipsis
    // editor.
    if (lines.empty())
        m_pickLists.erase(col);
    else
        m_pickLists[col] = std::move(lines);
}

std::vector<std::string> StringGrid::columnPickList(int col) const
{
    const auto found = m_pickLists.find(col);
    return found == m_pickLists.end() ? std::vector<std::string>() : found->second;
}

void StringGrid::setColumnCheck(int col, const std::string& on, const std::string& off)
{
    // Registering a column again replaces its texts; cells that are already check boxes keep their
    // state.
    m_checkColumns[col] = {on, off};
    prepareCheckCells();
}

// Every data cell of a check column is a check box without text, not edited as text.
void StringGrid::prepareCheckCells()
{
    // Columns beyond ColCount are skipped here and prepared when setColCount reaches them. Cells
    // that are already checkable keep their state; the others lose their text and become
    // unchecked, non-editable check boxes.
    for (const auto& [col, values] : m_checkColumns) {
        if (col >= colCount())
            continue;
        for (int r = m_fixedRows; r < rowCount(); ++r) {
            QTableWidgetItem* item = table()->item(r, col);
            if (item && (item->flags() & Qt::ItemIsUserCheckable))
                continue;
            item = ensureItem(col, r);
            item->setText(QString());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

void StringGrid::endEdit()
{
    // Leaving the cell commits and closes its editor; the cell stays current.
    auto* t = static_cast<GridWidget*>(table());
    if (!t->editing())
        return;
    const QModelIndex current = t->currentIndex();
    // Clearing the current index makes the view commit and close the editor; restoring it returns
    // to the same cell.
    t->setCurrentIndex(QModelIndex());
    t->setCurrentIndex(current);
}

void StringGrid::deleteRow(int row)
{
    if (row < m_fixedRows || row >= rowCount())
        return;
    // The last data row is never removed; its cells are cleared instead. With one fixed row and
    // RowCount 2, deleting row 1 empties it.
    if (rowCount() - m_fixedRows <= 1) {
        for (int c = 0; c < colCount(); ++c)
            setCell(c, row, std::string());
        return;
    }
    table()->removeRow(row);
}

bool StringGrid::selectCell(int col, int row)
{
    // Fixed cells are never selectable, and OnSelectCell is not asked about them.
    if (col < m_fixedCols || row < m_fixedRows)
        return false;
    bool canSelect = true;
    // canSelect starts as true, so the cell is allowed unless a handler sets it to false.
    onSelectCell(*this, col, row, canSelect);
    return canSelect;
}

bool StringGrid::wantsKey(int key, ShiftState) const
{
    // Arrow keys always go to the grid; Tab goes to it only when goTabs is set.
    return (key == Key::Tab && m_options.has(GridOption::Tabs)) || key == Key::Left || key == Key::Right
        || key == Key::Up || key == Key::Down;
}

void StringGrid::styleFixed()
{
    const QColor face = toQColor(Colors::BtnFace);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < colCount(); ++c) {
            const bool fixed = r < m_fixedRows || c < m_fixedCols;
            QTableWidgetItem* item = table()->item(r, c);
            // Data cells without items are skipped, so styling does not fill the grid with empty
            // items.
            if (!fixed && !item)
                continue;
            item = ensureItem(c, r);
            // Check cells in data rows keep the flags that prepareCheckCells gave them.
            if (!fixed && (item->flags() & Qt::ItemIsUserCheckable))
                continue;
            // Fixed cells are enabled but can be neither selected nor edited. A cell that stops
            // being fixed gets its editable flags back and its background reset.
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            item->setBackground(fixed ? QBrush(face) : QBrush());
        }
}

} // namespace corvane::toolkit
