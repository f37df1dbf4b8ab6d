/*
 * Shows the rows of a LookupData in a sortable table and lets the user choose one or several of
 * them. The LookupData holds the search text and the matching rows: search() and the constructor
 * set the search on it, and refill() rebuilds the whole table from data.rows(). Each cell carries
 * its row's index in data.rows(), so chosenRows() gives data indexes however the user has sorted
 * the table. Each selection change refreshes the count label. The search starts from the request's
 * text, and falls back to the full list when nothing matches.
 */
#include "shell/ui/lookup_table_dialog.h"

#include "shell/ui/dialog_buttons.h"
#include "shell/services/lookup_data.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace corvane::shell {

namespace {

// Where the original row index travels with a cell, so sorting never loses it.
constexpr int RowIndexRole = Qt::UserRole + 1;

// Converts using the string's own length, so it does not stop at an embedded NUL byte.
QString qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString LookupTableDialog::columnCaption(const QString& column) const
{
    // The simplified caption of each known column; its text key is "LookupColumn_" and the name.
    static const std::map<QString, const char*> captions = {
        {"code", "编号"},         {"name", "名称"},        {"short_name", "简称"}, {"kind_name", "种类"},
        {"kind", "种类代码"},     {"swift_code", "SWIFT/BIC"}, {"address", "地址"}, {"phone", "电话"},
        {"title", "标题"},        {"line1", "第一行"},      {"line2", "第二行"},     {"line3", "第三行"},
        {"user_id", "用户"},      {"mobile", "手机"},      {"mail", "电子邮件"},    {"department", "部门"},
    };
    // The lookup is lowercased, so "Code" and "CODE" both find "code"; an unknown column keeps its
    // name as written.
    const auto found = captions.find(column.toLower());
    if (found == captions.end())
        return column;
    // The key is built from the lowercase map key: "Code" asks for "LookupColumn_code" with "编号"
    // as its default.
    return m_texts.text(("LookupColumn_" + found->first).toStdString(), found->second);
}

LookupTableDialog::LookupTableDialog(LookupData& data, ShellTexts texts, QWidget* parent)
    : QDialog(parent), m_data(data), m_texts(std::move(texts))
{
    setObjectName("LookupTableDialog");
    // %1 takes the table and %2 the kind of the lookup request.
    setWindowTitle(m_texts.text("LookupTitle", "查询 %1 %2").arg(qs(data.request().table), qs(data.request().kind)));
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(m_texts.text("LookupSearch", "查找(&S):"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName("search");
    m_search->setPlaceholderText(m_texts.text("LookupSearchPlaceholder", "编号开头或名称包含的文字"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    m_count = new QLabel(this);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_count);
    layout->addLayout(searchRow);

    m_table = new QTableWidget(this);
    m_table->setObjectName("rows");
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(data.request().multiSelect ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    layout->addWidget(m_table, 1);

    auto* buttons = okCancelButtons(*this, m_texts);
    layout->addWidget(buttons);
    // A double click accepts the dialog with the current selection.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    // textEdited fires only on user edits, not on setText, so neither the setText below nor the
    // one in search() triggers a second search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { updateCount(); });

    // The control's text starts the search; when nothing matches, every row is shown
    // with the first code not below the text chosen.
    const QString start = qs(data.request().text).trimmed();
    m_search->setText(start);
    // An empty or all-blank start text leaves the search empty and shows every row.
    if (!start.isEmpty()) {
        m_data.setSearch(start.toStdString());
        if (m_data.rows().empty()) {
            m_search->clear();
            m_data.setSearch({});
        }
    }
    refill();
    if (!m_data.rows().empty()) {
        // With a search in force, the first match is selected. Otherwise startRow() gives the row
        // to select, or row 0 when it has none.
        const std::size_t first = m_data.search().empty() ? m_data.startRow().value_or(0) : 0;
        m_table->selectRow(static_cast<int>(first));
        m_table->scrollToItem(m_table->item(static_cast<int>(first), 0));
    }
    m_table->setFocus();
    resize(760, 460);
}

void LookupTableDialog::search(const QString& text)
{
    // The comparison keeps the cursor where it is while the user types. Calls from code still
    // update the field.
    if (m_search->text() != text)
        m_search->setText(text);
    m_data.setSearch(text.trimmed().toStdString());
    refill();
    // Selecting the top row lets OK take the best match at once; with no rows, nothing is chosen.
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
}

void LookupTableDialog::refill()
{
    const auto& rows = m_data.rows();
    // With sorting on, Qt re-sorts on each setItem, which would scatter a row's cells across rows;
    // it is turned back on after filling.
    m_table->setSortingEnabled(false);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(rows.columns.size()));
    QStringList headers;
    for (const auto& column : rows.columns)
        headers << columnCaption(qs(column));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(rows.rows.size()));
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            auto* item = new QTableWidgetItem(qs(rows.text(r, c)));
            // Every cell gets the index, but chosenRows() reads it from column 0.
            item->setData(RowIndexRole, static_cast<qulonglong>(r));
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    m_table->resizeColumnsToContents();
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), 260));
    m_table->setSortingEnabled(true);
    // Rebuilding clears the selection and changes the row count, so the label must be redone.
    updateCount();
}

void LookupTableDialog::updateCount()
{
    const auto chosen = chosenRows().size();
    m_count->setText(m_texts.text("LookupCount", "共 %1 笔，已选 %2 笔").arg(m_table->rowCount()).arg(chosen));
}

std::vector<std::size_t> LookupTableDialog::chosenRows() const
{
    // selectedRows() lists the rows in the order they were selected. Sorting gives the shown
    // order: shown rows 3 and 1 become [1, 3], then each maps to its data row.
    std::vector<int> shown;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        shown.push_back(index.row());
    std::sort(shown.begin(), shown.end());
    std::vector<std::size_t> chosen;
    for (const int row : shown)
        chosen.push_back(static_cast<std::size_t>(m_table->item(row, 0)->data(RowIndexRole).toULongLong()));
    return chosen;
}

int LookupTableDialog::chooseCodes(const QStringList& codes)
{
    // Clearing first makes the result cover only these codes.
    m_table->clearSelection();
    const bool multi = m_table->selectionMode() == QAbstractItemView::ExtendedSelection;
    int chosen = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The code is compared, case-sensitively, with the text of the row's first shown column.
        if (!codes.contains(m_table->item(row, 0)->text()))
            continue;
        m_table->selectionModel()->select(m_table->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ++chosen;
        // Without multi-row selection it stops at the first match, so the result is 0 or 1.
        if (!multi)
            break;
    }
    return chosen;
}

} // namespace corvane::shell
