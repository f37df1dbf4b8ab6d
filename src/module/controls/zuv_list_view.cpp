/*
 * Implements the panel's list view, whose AddRow keeps running facts about the rows so that each
 * added row costs little: the largest cell count, the column captions, each column's longest
 * character count with how many texts have it, and whether neighbours are known to differ. The
 * facts count as current while m_seenChanges equals the rows' change count. Methods here call
 * noteFacts after their own changes, and factsHold notices any other change so that gatherFacts
 * rebuilds the facts first. A shared case-insensitive locale collator orders rows, a sorted list
 * places each new row by binary search, and column widths are character counts times the width of
 * 'W'.
 */
#include "module/controls/zuv_list_view.h"

#include "toolkit/property_table.h"

#include <QCollator>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>

namespace corvane::module {

using namespace toolkit;

namespace {

// The cells of a row not yet in the list, for the sort comparison.
struct NewRow {
    // A reference only, so a NewRow must not outlive the vector it views. It gives compareCells
    // the same cell() call as a list row, and an empty cell past the end.
    const std::vector<std::string>& values;
    std::string cell(int column) const
    {
        return column >= 0 && column < int(values.size()) ? values[std::size_t(column)] : std::string();
    }
};

QCollator& collator()
{
    // Built once, on first use, with the locale current at that moment.
    static QCollator c = [] {
        QCollator made{QLocale()};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return c;
}

int collate(const std::string& a, const std::string& b)
{
    // Equal bytes skip the conversion; the collator's answer is reduced to -1, 0 or 1.
    if (a == b)
        return 0;
    const int r = collator().compare(QString::fromStdString(a), QString::fromStdString(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Sort column 2 compares columns 2, 0 and 1 in turn; sort column 0 compares 0 then 1; sort column
// 1 compares 1 then 0. Descending negates the whole result, tie-breaks included.
template <class A, class B>
int compareCells(const A& a, const B& b, int sortColumn, bool ascending)
{
    // The sort column, then columns 0 and 1 for ties, never one column twice.
    int order[3] = {sortColumn, 0, 1};
    int count = 3;
    if (sortColumn == 0)
        order[1] = 1, count = 2;
    else if (sortColumn == 1)
        order[1] = 0, count = 2;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i)
        result = collate(a.cell(order[i]), b.cell(order[i]));
    return ascending ? result : -result;
}

} // namespace

// ASCII bytes count one, a lead byte counts two, and continuation bytes (10xxxxxx) count nothing.
// "ab" followed by one three-byte Chinese character counts 4.
int characterCount(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            ++n;
        else if ((c & 0xC0) != 0x80)
            n += 2; // the lead byte of a character beyond ASCII
    }
    return n;
}

TZuvListView::TZuvListView(Component* owner)
    : ListView(owner)
{
}

const PropertyTable& TZuvListView::properties()
{
    // The table is built once: ListView's properties plus ColumnsAutoSize.
    static const PropertyTable table = PropertyTable::derive("TZuvListView", ListView::properties())
                                           .add("ColumnsAutoSize", &TZuvListView::columnsAutoSize,
                                                &TZuvListView::setColumnsAutoSize);
    return table;
}

// Only the flag is stored; widths follow it on the next AddRow.
void TZuvListView::setColumnsAutoSize(bool autoSize)
{
    m_columnsAutoSize = autoSize;
}

// Facts about the rows ----------------------------------------------------------------------

bool TZuvListView::factsHold()
{
    // The facts are also stale when a column was added or removed, or its caption renamed, since
    // captions count among a column's texts.
    if (m_seenChanges != items().changeCount() || int(m_captions.size()) != columns().count())
        return false;
    for (int k = 0; k < columns().count(); ++k)
        if (columns().column(k)->caption() != m_captions[std::size_t(k)])
            return false;
    return true;
}

// Captions count as texts, and cells beyond the last column are not counted.
void TZuvListView::gatherFacts()
{
    const int columnCount = columns().count();
    m_captions.clear();
    m_lengths.assign(std::size_t(columnCount), ColumnLength{});
    for (int k = 0; k < columnCount; ++k) {
        m_captions.push_back(columns().column(k)->caption());
        countText(std::size_t(k), characterCount(m_captions.back()));
    }
    m_maxCells = 0;
    for (int i = 0; i < items().count(); ++i) {
        const ListItem* row = items().item(i);
        const int cells = 1 + row->subItems().count();
        m_maxCells = std::max(m_maxCells, cells);
        for (int k = 0; k < std::min(cells, columnCount); ++k)
            countText(std::size_t(k), characterCount(row->cell(k)));
    }
    // Neighbours are not checked here, so the flag is cleared.
    m_noNeighbourDuplicates = false;
    noteFacts();
}

// A longer text starts a new longest with one holder; an equal one adds a holder. With longest 5
// and 2 holders, adding 7 gives 7 and 1 holder, and adding 5 then changes nothing.
void TZuvListView::countText(std::size_t column, int length)
{
    if (length == 0 || column >= m_lengths.size())
        return; // an empty text never widens a column
    ColumnLength& c = m_lengths[column];
    if (length > c.longest) {
        c.longest = length;
        c.holders = 1;
    } else if (length == c.longest) {
        ++c.holders;
    }
}

void TZuvListView::uncountText(std::size_t column, int length)
{
    if (length == 0 || column >= m_lengths.size())
        return;
    ColumnLength& c = m_lengths[column];
    // Only losing the last text of the longest length needs a rescan. The text must already be
    // gone from the rows, or the rescan would count it again.
    if (length != c.longest || --c.holders > 0)
        return;
    // The last text of the longest length went: measure the column again.
    c = ColumnLength{};
    countText(column, characterCount(m_captions[column]));
    for (int i = 0; i < items().count(); ++i)
        countText(column, characterCount(items().item(i)->cell(int(column))));
}

// Rows ------------------------------------------------------------------------------------

bool TZuvListView::AddRow(const std::vector<std::string>& values)
{
    if (values.empty())
        return false;
    try {
        // Rows changed elsewhere are counted afresh before anything is added.
        if (!factsHold())
            gatherFacts();
        const int cells = int(values.size());

        // Columns Data1, Data2, ... for cells that have none.
        if (columns().count() < cells) {
            columns().beginUpdate();
            while (columns().count() < cells) {
                ListColumn* column = columns().addColumn();
                // Named from the count after adding: a list with 2 columns and a 4-cell row gets
                // Data3 and Data4.
                column->setCaption("Data" + std::to_string(columns().count()));
                m_captions.push_back(column->caption());
                m_lengths.emplace_back();
                countText(m_lengths.size() - 1, characterCount(column->caption()));
            }
            columns().endUpdate();
        }

        // Every row as long as the longest one.
        if (cells > m_maxCells) {
            // A row wider than any before pads every existing row: with m_maxCells 2 and a 4-cell
            // row, each row's further cells grow to 3.
            items().beginUpdate();
            for (int i = 0; i < items().count(); ++i) {
                Strings& further = items().item(i)->subItems();
                further.beginUpdate();
                while (further.count() < cells - 1)
                    further.add({});
                further.endUpdate();
            }
            items().endUpdate();
            m_maxCells = cells;
        }
        std::vector<std::string> further(values.begin() + 1, values.end());
        // The new row is padded too: 2 values with m_maxCells 4 give 3 further cells, 2 of them
        // empty.
        further.resize(std::size_t(m_maxCells - 1));

        // Sorted lists insert after equal rows; unsorted ones append.
        const int position = m_sorted ? insertPosition(values) : items().count();
        items().insert(position, values[0], further);
        const int counted = std::min(cells, int(m_lengths.size()));
        for (int k = 0; k < counted; ++k)
            countText(std::size_t(k), characterCount(values[std::size_t(k)]));
        // This records the insertion as the list's own change, so later calls keep the facts.
        noteFacts();

        // Duplicates: with no neighbours equal before, only the new row's can be.
        if (m_checkDuplicate == TCheckDuplicate::None) {
            // With no duplicate rule, nothing is known of the neighbours.
            m_noNeighbourDuplicates = false;
        } else if (!m_noNeighbourDuplicates) {
            // If the neighbours are not known to differ, the whole list is checked once.
            RemoveDuplicates();
        } else if (position + 1 < items().count()
                   && duplicates(items().item(position + 1)->caption(), items().item(position)->caption())) {
            // Otherwise only the new row can match a neighbour. The row below is removed if it
            // matches; if not, the new row is removed when it matches the row above. Either way at
            // most one row goes.
            removeRow(position + 1);
        } else if (position > 0 && duplicates(items().item(position)->caption(), items().item(position - 1)->caption())) {
            removeRow(position);
        }
        noteFacts();

        if (m_columnsAutoSize)
            sizeColumns();
        return true;
    } catch (...) {
        // The rows changed so far stay, and the next call gathers the facts again.
        m_seenChanges = UINT64_MAX; // what was done stays; gather the facts again next time
        return false;
    }
}

void TZuvListView::ClearRows()
{
    items().clear();
    gatherFacts();
    // An empty list has no neighbours that could match.
    m_noNeighbourDuplicates = true;
}

void TZuvListView::setCheckDuplicate(TCheckDuplicate check)
{
    m_checkDuplicate = check;
    // The next AddRow checks the whole list under the new rule.
    m_noNeighbourDuplicates = false;
}

bool TZuvListView::duplicates(const std::string& a, const std::string& b) const
{
    // Under CheckCase only identical bytes match.
    if (a == b)
        return true;
    if (m_checkDuplicate != TCheckDuplicate::CaseInsensitive)
        return false;
    // Texts of ASCII that differ in more than letter case differ in every locale's upper
    // case too; only the rest needs the locale.
    const auto ascii = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    // When both texts are ASCII and still differ after ASCII upper-casing, they cannot match;
    // "abc" and "ABD" end here, while "abc" and "ABC" go on to the locale comparison.
    if (ascii(a) && ascii(b)
        && !std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); }))
        return false;
    const QLocale locale;
    return locale.toUpper(QString::fromStdString(a)) == locale.toUpper(QString::fromStdString(b));
}

void TZuvListView::RemoveDuplicates()
{
    if (m_checkDuplicate == TCheckDuplicate::None)
        return;
    if (!factsHold())
        gatherFacts();
    // Running from the end keeps the rows above i in place after removeRow(i), and the first row
    // of an equal run stays: A, a, A under CaseInsensitive becomes A.
    for (int i = items().count() - 1; i >= 1; --i)
        if (duplicates(items().item(i)->caption(), items().item(i - 1)->caption()))
            removeRow(i);
    noteFacts();
    m_noNeighbourDuplicates = true;
}

void TZuvListView::removeRow(int index)
{
    // The lengths are read before the row is removed and uncounted after it, so rescans see only
    // the remaining rows.
    const ListItem* row = items().item(index);
    const int counted = std::min(1 + row->subItems().count(), int(m_lengths.size()));
    std::vector<int> lengths;
    for (int k = 0; k < counted; ++k)
        lengths.push_back(characterCount(row->cell(k)));
    items().remove(index);
    for (int k = 0; k < counted; ++k)
        uncountText(std::size_t(k), lengths[std::size_t(k)]);
}

void TZuvListView::deleteSelectedRows()
{
    if (!factsHold())
        gatherFacts();
    // Back to front, so each removal leaves the indices still to visit unchanged.
    for (int i = items().count() - 1; i >= 0; --i)
        if (items().item(i)->selected())
            removeRow(i);
    noteFacts();
    m_noNeighbourDuplicates = false; // rows that met may be equal
}

// Sorting -----------------------------------------------------------------------------------

int TZuvListView::compareRows(const ListItem& a, const ListItem& b) const
{
    return compareCells(a, b, m_sortColumn, m_sortAscending);
}

// Gives the upper bound, the position after all rows that compare equal. For rows keyed B, D, F
// ascending, a new D compares below F; mid 1 (D, equal) sets low 2, mid 2 (F) sets high 2, so it
// goes at 2, after the existing D.
int TZuvListView::insertPosition(const std::vector<std::string>& row)
{
    // After every row that does not sort behind it, as a stable sort would put it.
    const NewRow added{row};
    ListItems& rows = items();
    int low = 0, high = rows.count();
    // A lookup answers in order: most rows belong after the last one.
    if (high > 0 && compareCells(added, *rows.item(high - 1), m_sortColumn, m_sortAscending) >= 0)
        return high;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (compareCells(added, *rows.item(mid), m_sortColumn, m_sortAscending) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void TZuvListView::sortRows()
{
    // Sorting only reorders rows, so facts that were current stay true and are marked current
    // again; stale facts stay stale.
    const bool held = factsHold();
    items().sort([this](const ListItem& a, const ListItem& b) { return compareRows(a, b) < 0; });
    if (held)
        noteFacts();
    m_noNeighbourDuplicates = false;
}

void TZuvListView::setSorted(bool sorted)
{
    m_sorted = sorted;
    // Turning sorting off keeps the present order.
    if (sorted)
        sortRows();
}

void TZuvListView::setSortOrder(int column, bool ascending)
{
    // A negative column becomes column 0.
    m_sortColumn = std::max(0, column);
    m_sortAscending = ascending;
    sortRows();
}

// Widths ----------------------------------------------------------------------------------

int TZuvListView::widthForLength(int characters) const
{
    // Measured on first use and cached; 10 characters with an 11-pixel W give 110 pixels.
    if (m_letterWidth == 0)
        m_letterWidth = QFontMetrics(font().toQFont()).horizontalAdvance(QChar('W'));
    return characters * m_letterWidth;
}

void TZuvListView::sizeColumns()
{
    for (int k = 0; k < columns().count() && k < int(m_lengths.size()); ++k) {
        const int w = widthForLength(m_lengths[std::size_t(k)].longest);
        ListColumn* column = columns().column(k);
        // Columns without a counted length keep their width, and an equal width is not set again.
        if (column->width() != w)
            column->setWidth(w);
    }
}

void TZuvListView::fontChanged()
{
    ListView::fontChanged();
    // The next width measurement uses the new font; existing widths wait for the next sizeColumns.
    m_letterWidth = 0;
}

bool TZuvListView::widgetEvent(QWidget* watched, QEvent* event)
{
    // A left press takes the focus first; when a check elsewhere keeps the focus, the
    // press goes no further.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && !focused()) {
        // Focus handlers may destroy the view, so self is checked before any member is used;
        // returning true consumes the press.
        ComponentRef<TZuvListView> self(this);
        setFocus();
        if (!self || !focused())
            return true;
    }
    return ListView::widgetEvent(watched, event);
}

} // namespace corvane::module
