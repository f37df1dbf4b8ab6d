// The selection panel's rows and its saved value.
#include "module/controls/controls_app.h"

#include "module/controls/select_panel.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture for rows and saved values. Panels default to Discrete, so AddRow and the list are in
// play.
class SelectPanelValueTest : public corvane::test::ControlsTest {
protected:
    TSelectPanel* panel(TSelectStyle style = TSelectStyle::Discrete)
    {
        // The counter gives each panel its own name, sp1, sp2 and so on, since several panels
        // share one test.
        auto* p = make<TSelectPanel>("sp" + std::to_string(++m_panels));
        p->setStyle(style);
        return p;
    }
    // Flattens the items into caption followed by sub-items, one vector per row, the shape the
    // expectations are written in.
    static Rows rowsOf(TSelectPanel& p)
    {
        Rows rows;
        for (int i = 0; i < p.items().count(); ++i) {
            const ListItem* item = p.items().item(i);
            std::vector<std::string> row{item->caption()};
            for (const std::string& cell : item->subItems().lines())
                row.push_back(cell);
            rows.push_back(row);
        }
        return rows;
    }

private:
    int m_panels = 0;
};

// Lets saved values be written with visible separators that are mapped to the control characters
// the panel uses.
std::string sv(std::string_view text)
{
    // Saved values written readably: '|' 0x03, '~' 0x01, ';' 0x04.
    std::string out(text);
    for (char& c : out)
        c = c == '|' ? '\x03' : c == '~' ? '\x01' : c == ';' ? '\x04' : c;
    return out;
}

// AddRow as its rules read, step by step over the whole list: the model the
// panel's incremental bookkeeping must match exactly.
struct LiteralList {
    // The model's rows, captions and widths are compared whole against the panel after every
    // AddRow.
    Rows rows;
    std::vector<std::string> captions;
    std::vector<int> widths;
    // check, sorted, sortColumn and ascending mirror the panel's settings. letterWidth is the
    // pixel width of one counted character, taken from widthForLength(1).
    TCheckDuplicate check = TCheckDuplicate::None;
    bool sorted = false;
    int sortColumn = 0;
    bool ascending = true;
    int letterWidth = 1;

    // A cell past the end of a row reads as an empty string.
    static std::string cell(const std::vector<std::string>& row, int k)
    {
        return k < int(row.size()) ? row[std::size_t(k)] : std::string();
    }
    // Compares by the sort column, then breaks ties: for column 0 or 1 by the other of the two,
    // for a higher column by column 0 then 1. Collation is case-insensitive, and the result is
    // clamped to -1/0/1 and negated when descending.
    int compare(const std::vector<std::string>& a, const std::vector<std::string>& b) const
    {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<int> order{sortColumn, 0, 1};
        if (sortColumn < 2)
            order = {sortColumn, 1 - sortColumn};
        // Byte-equal cells skip the collator, and cells that differ only in case collate as 0.
        // Example: "b" vs "B" ties, so column 1 decides.
        int r = 0;
        for (int k : order)
            if (r == 0 && cell(a, k) != cell(b, k))
                r = collator.compare(QString::fromStdString(cell(a, k)), QString::fromStdString(cell(b, k)));
        r = r < 0 ? -1 : r > 0 ? 1 : 0;
        return ascending ? r : -r;
    }
    void sort()
    {
        // stable_sort keeps insertion order among rows equal in every key.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
    }
    // Only CaseInsensitive compares upper-cased text. CheckCase and None compare exactly.
    bool same(const std::string& a, const std::string& b) const
    {
        if (check == TCheckDuplicate::CaseInsensitive)
            return QString::fromStdString(a).toUpper() == QString::fromStdString(b).toUpper();
        return a == b;
    }
    // Walks from the end, so an erase never shifts an index still to be visited. Each caption is
    // compared only with the one just above it, and the later row of a pair is dropped.
    void removeDuplicates()
    {
        if (check == TCheckDuplicate::None)
            return;
        for (int i = int(rows.size()) - 1; i >= 1; --i)
            if (same(rows[std::size_t(i)][0], rows[std::size_t(i) - 1][0]))
                rows.erase(rows.begin() + i);
    }
    // Follows the rules literally: grow captions, append, sort when sorting, pad every row, drop
    // duplicates, then recompute every width from scratch.
    void addRow(const std::vector<std::string>& values)
    {
        // Captions only grow. Example: a first row of 3 values gives Data1..Data3, and a later row
        // of 4 adds Data4.
        while (captions.size() < values.size())
            captions.push_back("Data" + std::to_string(captions.size() + 1));
        rows.push_back(values);
        if (sorted)
            sort();
        std::size_t most = 0;
        for (const auto& r : rows)
            most = std::max(most, r.size());
        // Pads every row with empty cells to the length of the longest row.
        for (auto& r : rows)
            r.resize(most);
        removeDuplicates();
        widths.clear();
        for (std::size_t k = 0; k < captions.size(); ++k) {
            // A column's width is the longest characterCount among its caption and its cells,
            // times letterWidth. Example: caption "Data4" over empty cells gives 5 * letterWidth.
            int longest = characterCount(captions[k]);
            for (const auto& r : rows)
                if (k < r.size())
                    longest = std::max(longest, characterCount(r[k]));
            widths.push_back(longest * letterWidth);
        }
    }
};

} // namespace

TEST_F(SelectPanelValueTest, AddRowMakesColumnsAndPadsRows)
{
    TSelectPanel* sp = panel();
    // An empty row is refused and returns false. Rows with values return true.
    EXPECT_FALSE(sp->AddRow({})) << "no values";
    EXPECT_TRUE(sp->AddRow({"001", "Bank A", "Taipei"}));
    EXPECT_TRUE(sp->AddRow({"002"}));
    EXPECT_EQ(sp->columnCaptions(), (std::vector<std::string>{"Data1", "Data2", "Data3"}));
    EXPECT_EQ(rowsOf(*sp), (Rows{{"001", "Bank A", "Taipei"}, {"002", "", ""}}));
    EXPECT_TRUE(sp->AddRow({"003", "a", "b", "c"}));
    EXPECT_EQ(rowsOf(*sp)[0].size(), 4u) << "every row padded to the longest";
    // w is one character unit, and every column width is a whole multiple of it.
    const int w = sp->ValueList()->widthForLength(1);
    EXPECT_EQ(sp->columns().column(1)->width(), 6 * w) << "\"Bank A\": six characters of \"W\"";
    EXPECT_EQ(sp->columns().column(2)->width(), 6 * w) << "\"Taipei\"";
    EXPECT_EQ(sp->columns().column(3)->width(), 5 * w) << "the caption \"Data4\" is the longest text";
    EXPECT_TRUE(sp->AddRow({"004", "华南商业银行"}));
    // Six Chinese characters count as 12 units, so that column doubles to 12 * w.
    EXPECT_EQ(sp->columns().column(1)->width(), 12 * w) << "a Chinese character counts two, as in GBK";
}

TEST_F(SelectPanelValueTest, TheSelectionShownSurvivesNewColumns)
{
    TSelectPanel* sp = panel();
    sp->AddRow({"1"});
    sp->AddRow({"2"});
    sp->items().item(0)->setSelected(true);
    // The wider row adds a column and pads the rows, which resets the view. The selected model row
    // must still show as selected afterwards.
    sp->AddRow({"3", "wider"}); // a new column and padded rows: the view is reset
    EXPECT_TRUE(sp->ValueList()->currentView()->selectionModel()->isRowSelected(0, {}))
        << "the view still shows the row the delete button would delete";
    // The delete removes row "1", the one the view shows selected.
    sp->DeleteButton()->click();
    EXPECT_EQ(rowsOf(*sp), (Rows{{"2", ""}, {"3", "wider"}}));
}

TEST_F(SelectPanelValueTest, DuplicatesAreRemovedByTheRule)
{
    struct {
        const char* desc;
        TCheckDuplicate check;
        Rows expected;
    } cases[] = {
        {"case-insensitive: one row", TCheckDuplicate::CaseInsensitive, {{"ABC", "first"}}},
        {"with case: both", TCheckDuplicate::CheckCase, {{"ABC", "first"}, {"abc", "second"}}},
        {"none: both, in order", TCheckDuplicate::None, {{"ABC", "first"}, {"abc", "second"}}},
    };
    for (const auto& c : cases) {
        TSelectPanel* sp = panel();
        sp->setCheckDuplicate(c.check);
        // Any rule other than None turns on sortListBox, because duplicates are found between
        // neighbours.
        EXPECT_EQ(sp->sortListBox(), c.check != TCheckDuplicate::None) << c.desc << ": checking sorts";
        sp->AddRow({"ABC", "first"});
        sp->AddRow({"abc", "second"});
        EXPECT_EQ(rowsOf(*sp), c.expected) << c.desc;
    }
}

TEST_F(SelectPanelValueTest, SortingComparesTheSortColumnThenColumns0And1)
{
    // The input has "b" and "B" and two "a" rows, so ties reach the fallback columns.
    const Rows input{{"b", "2", "x"}, {"a", "2", "y"}, {"B", "1", "x"}, {"a", "1", "x"}};
    struct {
        const char* desc;
        int column;
        bool ascending;
        Rows expected;
    } cases[] = {
        {"column 0, ties by column 1", 0, true, {{"a", "1", "x"}, {"a", "2", "y"}, {"B", "1", "x"}, {"b", "2", "x"}}},
        {"column 0 descending", 0, false, {{"b", "2", "x"}, {"B", "1", "x"}, {"a", "2", "y"}, {"a", "1", "x"}}},
        {"column 1, ties by column 0", 1, true, {{"a", "1", "x"}, {"B", "1", "x"}, {"a", "2", "y"}, {"b", "2", "x"}}},
        {"column 2, ties by 0 then 1", 2, true, {{"a", "1", "x"}, {"B", "1", "x"}, {"b", "2", "x"}, {"a", "2", "y"}}},
    };
    for (const auto& c : cases) {
        TSelectPanel* sp = panel();
        for (const auto& row : input)
            sp->AddRow(row);
        // The sort order is set on the list first. Turning on sortListBox then sorts the rows
        // already there.
        sp->ValueList()->setSortOrder(c.column, c.ascending);
        sp->setSortListBox(true);
        EXPECT_EQ(rowsOf(*sp), c.expected) << c.desc;
        // The added row is checked against the model's comparison rather than a fixed list, since
        // its place depends on how "15" collates against "1" and "2".
        sp->AddRow({"a", "15", "x"});
        const Rows after = rowsOf(*sp);
        EXPECT_EQ(after.size(), 5u) << c.desc;
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [&](const auto& a, const auto& b) {
            LiteralList order;
            order.sortColumn = c.column;
            order.ascending = c.ascending;
            return order.compare(a, b) < 0;
        })) << c.desc << ": an added row takes its place";
    }
}

TEST_F(SelectPanelValueTest, AHeaderClickSortsByThatColumnOrFlipsTheDirection)
{
    TSelectPanel* sp = panel();
    sp->setShowColumnHeader(true);
    for (const auto& row : Rows{{"2", "b"}, {"1", "c"}, {"3", "a"}})
        sp->AddRow(row);
    // Calls the list's onColumnClick handler directly with the column object, standing for a
    // header click.
    auto click = [&](int column) { sp->ValueList()->onColumnClick(*sp->ValueList(), sp->columns().column(column)); };
    auto firsts = [&] {
        std::string s;
        for (const auto& r : rowsOf(*sp))
            s += r[0];
        return s;
    };
    // Ascending by column 1 orders "a","b","c", whose first cells are 3,2,1.
    click(1);
    EXPECT_EQ(firsts(), "321");
    // Clicking the same column again flips to descending: "c","b","a" gives 1,2,3.
    click(1);
    EXPECT_EQ(firsts(), "123") << "the same column again: descending";
    // Clicking another column sorts ascending by it, here column 0.
    click(0);
    EXPECT_EQ(firsts(), "123");
}

TEST_F(SelectPanelValueTest, IncrementalRowsMatchTheLiteralRules)
{
    // Random rows, with the rules switched and rows deleted between them: after every
    // AddRow the panel's rows, columns and widths are those of the literal rules.
    std::mt19937 random(20050315);
    // The word list mixes case pairs, an empty word, a Chinese word and a long name, to exercise
    // duplicates, collation and widths.
    const std::vector<std::string> words{"a", "A", "b", "B", "bank", "Bank", "银行", "", "zz", "c1", "C1", "长名称的金融机构"};
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    for (int round = 0; round < 6; ++round) {
        TSelectPanel* sp = panel();
        LiteralList literal;
        literal.letterWidth = sp->ValueList()->widthForLength(1);
        for (int step = 0; step < 150; ++step) {
            // A pick from 20 chooses the step: 0 changes the duplicate rule, 1 toggles sorting, 2
            // deletes, 3 sometimes clears, and everything else adds a row.
            const std::size_t what = pick(20);
            if (what == 0) {
                const auto check = TCheckDuplicate(pick(3));
                sp->setCheckDuplicate(check);
                literal.check = check;
                // A rule other than None also turns sorting on in the panel, so the model sorts
                // and removes duplicates right away.
                if (check != TCheckDuplicate::None) {
                    literal.sorted = true;
                    literal.sort();
                    literal.removeDuplicates();
                }
            } else if (what == 1) {
                const bool on = pick(2) == 0;
                sp->setSortListBox(on);
                literal.sorted = on;
                if (on)
                    literal.sort();
            } else if (what == 2 && !literal.rows.empty()) {
                // Delete a few selected rows.
                std::vector<bool> selected(literal.rows.size());
                // Each row is selected with odds of 1 in 4. The selection is cleared before this,
                // so only these rows are deleted.
                for (std::size_t i = 0; i < selected.size(); ++i)
                    selected[i] = pick(4) == 0;
                sp->ValueList()->clearSelection();
                for (std::size_t i = 0; i < selected.size(); ++i)
                    sp->items().item(int(i))->setSelected(selected[i]);
                sp->DeleteButton()->click();
                // Erasing from the end keeps the lower indexes valid.
                for (std::size_t i = selected.size(); i-- > 0;)
                    if (selected[i])
                        literal.rows.erase(literal.rows.begin() + std::ptrdiff_t(i));
            } else if (what == 3 && pick(5) == 0) {
                sp->ClearRows();
                literal.rows.clear();
            } else {
                // Each added row has 1 to 4 cells.
                std::vector<std::string> row(1 + pick(4));
                for (auto& cell : row)
                    cell = words[pick(words.size())];
                ASSERT_TRUE(sp->AddRow(row));
                literal.addRow(row);
                // After each AddRow the panel must match the model exactly: rows, captions and
                // every column width.
                ASSERT_EQ(rowsOf(*sp), literal.rows) << "round " << round << " step " << step;
                ASSERT_EQ(sp->columnCaptions(), literal.captions) << "round " << round << " step " << step;
                for (int k = 0; k < sp->columns().count(); ++k)
                    ASSERT_EQ(sp->columns().column(k)->width(), literal.widths[std::size_t(k)])
                        << "round " << round << " step " << step << " column " << k;
            }
        }
    }
}

TEST_F(SelectPanelValueTest, SavesTheValueOfEachStyle)
{
    TSelectPanel* range = panel(TSelectStyle::Range);
    range->BeginEdit()->setText("A");
    range->FinalEdit()->setText("Z");
    // Range saves the style, the begin text and the final text, separated by 0x03.
    EXPECT_EQ(range->spSaveValue(), sv("sp_Range|A|Z"));

    TSelectPanel* list = panel(TSelectStyle::Discrete);
    EXPECT_EQ(list->spSaveValue(), sv("sp_Discrete|")) << "an empty list is the empty text";
    // items().add bypasses AddRow, so these rows are uneven. A row without sub-items saves with no
    // 0x01.
    list->items().add("001", {});
    list->items().add("002", {"X"});
    EXPECT_EQ(list->spSaveValue(), sv("sp_Discrete|001;002~X;")) << "rows as they stand";
    list->ClearRows();
    list->AddRow({"001", "Bank A"});
    list->AddRow({"002", "Bank B"});
    EXPECT_EQ(list->spSaveValue(), sv("sp_Discrete|001~Bank A;002~Bank B;"));

    TSelectPanel* choice = panel(TSelectStyle::UserChoice);
    choice->AddRow({"007"});
    // UserChoice saves True or False after the style, then either the range or the rows.
    EXPECT_EQ(choice->spSaveValue(), sv("sp_UserChoice|False|007;"));
    choice->setUserChoice(true);
    choice->BeginEdit()->setText("A");
    // An empty final text still leaves its trailing separator.
    EXPECT_EQ(choice->spSaveValue(), sv("sp_UserChoice|True|A|"));
}

TEST_F(SelectPanelValueTest, RestoresASavedValue)
{
    TSelectPanel* choice = panel(TSelectStyle::UserChoice);
    choice->setSpSaveValue(sv("sp_UserChoice|True|A|Z"));
    EXPECT_TRUE(choice->TypeCheckBox()->checked());
    EXPECT_TRUE(choice->RangePanel()->visible());
    EXPECT_EQ(choice->BeginEdit()->text(), "A");
    EXPECT_EQ(choice->FinalEdit()->text(), "Z");

    // Rows are rebuilt with AddRow and padded, so "001" gains an empty second cell.
    choice->setSpSaveValue(sv("sp_UserChoice|False|001;002~X;"));
    EXPECT_FALSE(choice->IsRangeMode());
    EXPECT_EQ(rowsOf(*choice), (Rows{{"001", ""}, {"002", "X"}})) << "rebuilt with AddRow";

    TSelectPanel* list = panel(TSelectStyle::Discrete);
    list->AddRow({"old"});
    list->setSpSaveValue(sv("sp_Discrete|001;002~X;"));
    EXPECT_EQ(rowsOf(*list), (Rows{{"001", ""}, {"002", "X"}})) << "the old rows cleared first";
    // The padded row now saves with an empty cell after 0x01.
    EXPECT_EQ(list->spSaveValue(), sv("sp_Discrete|001~;002~X;"));

    // A Range value restored into a Discrete panel sets the edits and leaves both the style and
    // the rows alone.
    list->setSpSaveValue(sv("sp_Range|B|F"));
    EXPECT_EQ(list->style(), TSelectStyle::Discrete) << "the panel's style is not restored";
    EXPECT_EQ(list->BeginEdit()->text(), "B");
    EXPECT_EQ(list->FinalEdit()->text(), "F");
    EXPECT_EQ(list->items().count(), 2);
    // A first field naming no known style restores nothing.
    list->setSpSaveValue(sv("sp_Other|x|y"));
    EXPECT_EQ(list->BeginEdit()->text(), "B") << "an unknown first field restores nothing";
}

TEST_F(SelectPanelValueTest, BadSavedValuesRestoreWhatTheyHold)
{
    // Each case starts from begin "b", final "f" and one row "r", so the expectations show which
    // parts a value replaced.
    struct {
        const char* desc;
        std::string value;
        std::string begin, final;
        Rows rows;
    } cases[] = {
        {"empty", "", "b", "f", {{"r"}}},
        {"truncated range", sv("sp_Range"), "", "", {{"r"}}},
        {"range with one bound", sv("sp_Range|A"), "A", "", {{"r"}}},
        {"range with extra fields", sv("sp_Range|A|Z|more|fields"), "A", "Z", {{"r"}}},
        {"truncated list", sv("sp_Discrete"), "b", "f", {}},
        {"stray separators", sv("sp_Discrete|;;~;a~~b;c"), "b", "f", {{"", "", ""}, {"a", "", "b"}, {"c", "", ""}}},
        {"cells without row ends", sv("sp_Discrete|x~y"), "b", "f", {{"x", "y"}}},
        {"user's choice without a choice", sv("sp_UserChoice"), "b", "f", {}},
        {"user's choice, 'true' is not True", sv("sp_UserChoice|true|A|Z"), "b", "f", {{"A"}}},
        {"separators only", sv("|||;;~~"), "b", "f", {{"r"}}},
    };
    for (const auto& c : cases) {
        TSelectPanel* sp = panel(TSelectStyle::UserChoice);
        sp->BeginEdit()->setText("b");
        sp->FinalEdit()->setText("f");
        sp->AddRow({"r"});
        // Restoring must not throw, however malformed the value is.
        EXPECT_NO_THROW(sp->setSpSaveValue(c.value)) << c.desc;
        EXPECT_EQ(sp->BeginEdit()->text(), c.begin) << c.desc;
        EXPECT_EQ(sp->FinalEdit()->text(), c.final) << c.desc;
        EXPECT_EQ(rowsOf(*sp), c.rows) << c.desc;
        // Each case's panel is freed, so the cases do not pile up on the form.
        sp->free();
    }
}

TEST_F(SelectPanelValueTest, AMegabyteOfRowsRestores)
{
    std::string rows;
    int n = 0;
    // Rows are added until the text reaches 1 MiB. Each row is a six-digit code cell plus a name
    // cell.
    while (rows.size() < 1024 * 1024) {
        ++n;
        rows += std::to_string(100000 + n) + "\x01" + "Financial institution " + std::to_string(n) + "\x04";
    }
    TSelectPanel* sp = panel();
    sp->setSpSaveValue("sp_Discrete\x03" + rows);
    ASSERT_EQ(sp->items().count(), n);
    EXPECT_EQ(sp->items().item(n - 1)->subItems().get(0), "Financial institution " + std::to_string(n));
    // Saving must give back the very same bytes that were restored.
    EXPECT_EQ(sp->spSaveValue(), "sp_Discrete\x03" + rows) << "and saves back the same";

    // One row of many cells: as many columns.
    std::string wide = "sp_Discrete\x03" + std::string("x");
    // One row with 5000 extra cells gives 5001 columns.
    for (int i = 0; i < 5000; ++i)
        wide += "\x01" + std::to_string(i);
    sp->setSpSaveValue(wide + "\x04");
    EXPECT_EQ(sp->columns().count(), 5001);
    EXPECT_EQ(sp->items().count(), 1);
}
