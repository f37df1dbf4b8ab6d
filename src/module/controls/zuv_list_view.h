#pragma once

#include "toolkit/list_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::module {

enum class TCheckDuplicate { None, CheckCase, CaseInsensitive }; // cd_None, cd_CheckCase, cd_CaseInsensitive

/// The selection panel's list of chosen rows: a report-style list view with the row
/// operations AddRow and ClearRows, and the panel's rules for rows: duplicates removed
/// (CheckDuplicate), kept sorted (Sorted, SortColumn, SortAscending), columns as wide as
/// their longest text (ColumnsAutoSize).
///
/// AddRow keeps, between calls, what it knows of the rows (the largest cell count, each
/// column's longest text, that no two neighbours are duplicates), so that filling n rows
/// costs about n; any change of the rows made elsewhere is noticed through the rows'
/// change count and the facts are gathered again once.
class TZuvListView : public toolkit::ListView {
public:
    explicit TZuvListView(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    bool columnsAutoSize() const { return m_columnsAutoSize; }
    void setColumnsAutoSize(bool autoSize);

    /// Appends one row (values[0] the first column, the rest its further cells): adds
    /// columns "Data1", "Data2", ... while the row has more cells than there are columns,
    /// pads every row with empty cells to the largest cell count, removes duplicates,
    /// and sizes the columns. False for no values or when the row could not be added.
    bool AddRow(const std::vector<std::string>& values);
    void ClearRows();

    TCheckDuplicate checkDuplicate() const { return m_checkDuplicate; }
    /// Stores the rule; RemoveDuplicates applies it.
    void setCheckDuplicate(TCheckDuplicate check);
    /// From the last row up: a row whose first-column text equals its upper neighbour's
    /// (upper-cased first with cd_CaseInsensitive) is deleted. Only neighbours count.
    void RemoveDuplicates();

    bool sorted() const { return m_sorted; }
    /// On: sorts the rows and keeps each added row in its place.
    void setSorted(bool sorted);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    /// Sets the sort column and direction and sorts the rows again.
    void setSortOrder(int column, bool ascending);
    /// Sorts the rows by the compare rule (see compareRows).
    void sortRows();
    /// The sort column's texts without case under the locale's collation, ties broken by
    /// column 0 and then column 1 (no column compared twice); negated when descending.
    int compareRows(const toolkit::ListItem& a, const toolkit::ListItem& b) const;

    /// Deletes every selected row.
    void deleteSelectedRows();
    /// The column width AddRow gives a text of that length (see characterCount).
    int widthForLength(int characters) const;

protected:
    bool widgetEvent(QWidget* watched, QEvent* event) override;
    void fontChanged() override;

private:
    struct ColumnLength {
        int longest = 0;
        int holders = 0; // texts of that length (cells and caption)
    };
    void gatherFacts();
    bool factsHold();
    void noteFacts() { m_seenChanges = items().changeCount(); }
    void countText(std::size_t column, int length);
    void uncountText(std::size_t column, int length);
    void removeRow(int index);
    void sizeColumns();
    int insertPosition(const std::vector<std::string>& row);
    bool duplicates(const std::string& a, const std::string& b) const;

    bool m_columnsAutoSize = true;
    TCheckDuplicate m_checkDuplicate = TCheckDuplicate::None;
    bool m_sorted = false;
    int m_sortColumn = 0;
    bool m_sortAscending = true;

    // What AddRow knows of the rows while m_seenChanges equals the rows' change count.
    std::uint64_t m_seenChanges = UINT64_MAX;
    int m_maxCells = 0;
    std::vector<ColumnLength> m_lengths;
    std::vector<std::string> m_captions;
    bool m_noNeighbourDuplicates = false;
    mutable int m_letterWidth = 0; // of "W" in the list's font; 0 = not measured
};

/// The length of a UTF-8 text as the column widths count it: the old code pages' bytes,
/// one for an ASCII character and two for any other (GBK and Big5 take two bytes for a
/// Chinese character), so that a column of Chinese texts is as wide as it was there.
int characterCount(const std::string& text);

} // namespace corvane::module
