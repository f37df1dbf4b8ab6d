#pragma once

#include "toolkit/control.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace corvane::toolkit {

enum class GridOption { FixedVertLine, FixedHorzLine, VertLine, HorzLine, RangeSelect, DrawFocusSelected,
                        RowSizing, ColSizing, RowMoving, ColMoving, Editing, Tabs, RowSelect, AlwaysShowEditor,
                        ThumbTracking }; // goFixedVertLine ...
using GridOptions = EnumSet<GridOption>;

/// A grid of texts: Cells[col, row], FixedCols/FixedRows drawn as headers, per-cell (and
/// per-column) alignment and hints, and an edit button per column whose click raises
/// OnEditButtonClick for the cell being edited.
class CORVANE_TOOLKIT_API StringGrid : public Control {
public:
    explicit StringGrid(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int colCount() const;
    void setColCount(int count);
    int rowCount() const;
    void setRowCount(int count);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int count);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width);
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    GridOptions options() const { return m_options; }
    void setOptions(GridOptions options);
    int col() const;
    void setCol(int col);
    int row() const;
    void setRow(int row);

    std::string cell(int col, int row) const;
    void setCell(int col, int row, const std::string& text);
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    std::vector<std::string> rowTexts(int row) const;
    std::vector<std::string> colTexts(int col) const;
    void setCellAlignment(int col, int row, Alignment alignment);
    void setColAlignment(int col, Alignment alignment);
    Alignment cellAlignment(int col, int row) const;
    void setCellHint(int col, int row, const std::string& hint);
    std::string cellHint(int col, int row) const;
    void setColumnEditButton(int col, bool button);
    bool columnEditButton(int col) const { return m_editButtonColumns.count(col) != 0; }
    /// The column's cells are edited with a drop-down list of these lines (an empty list:
    /// plain text again).
    void setColumnPickList(int col, std::vector<std::string> lines);
    std::vector<std::string> columnPickList(int col) const;
    /// The column's cells are check boxes; a cell's text is `on` while ticked and `off`
    /// otherwise, and setting a cell to `on` ticks it. A click or Space toggles it.
    void setColumnCheck(int col, const std::string& on, const std::string& off);
    bool columnCheck(int col) const { return m_checkColumns.count(col) != 0; }
    /// Ends the editing of a cell, keeping the text typed so far.
    void endEdit();
    /// Removes a row below the fixed ones; the last data row is cleared instead.
    void deleteRow(int row);

    Event<void(Component& sender, int col, int row, bool& canSelect)> onSelectCell;
    Event<void(Component& sender, int col, int row, const std::string& value)> onSetEditText;
    Event<void(Component& sender, int col, int row)> onEditButtonClick;

    /// Asks OnSelectCell; the grid moves only when it allows.
    virtual bool selectCell(int col, int row);
    bool wantsKey(int key, ShiftState shift) const override;
    QTableWidget* table() const;

private:
    friend class GridDelegate;
    QTableWidgetItem* ensureItem(int col, int row) const;
    void styleFixed();
    void applyAlignment(int col, int row);
    int m_fixedCols = 1, m_fixedRows = 1;
    int m_defaultColWidth = 64, m_defaultRowHeight = 24;
    GridOptions m_options{GridOption::FixedVertLine, GridOption::FixedHorzLine, GridOption::VertLine,
                          GridOption::HorzLine, GridOption::RangeSelect};
    void prepareCheckCells();
    std::set<int> m_editButtonColumns;
    std::map<int, std::vector<std::string>> m_pickLists;
    std::map<int, std::pair<std::string, std::string>> m_checkColumns;
    std::map<int, Alignment> m_colAlignment;
    std::map<std::pair<int, int>, Alignment> m_cellAlignment;
};

} // namespace corvane::toolkit
