#pragma once

#include "shell/texts/shell_texts.h"

#include <QDialog>
#include <QStringList>

#include <cstddef>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace corvane::shell {

class LookupData;

/// The lookup window: a searchable, sortable table of the rows a lookup request offers,
/// one row or several chosen. It starts searching for the control's text; typing in the
/// search field narrows the rows again. OK returns the chosen rows, Cancel none.
class LookupTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookupTableDialog(LookupData& data, ShellTexts texts = {}, QWidget* parent = nullptr);

    /// The chosen rows as indexes into data.rows(), in the order shown.
    std::vector<std::size_t> chosenRows() const;

    QLineEdit* searchEdit() const { return m_search; }
    QTableWidget* table() const { return m_table; }
    /// Searches for the text (as typing it would).
    void search(const QString& text);
    /// Chooses the shown rows whose code is one of `codes` (only the first without
    /// multi-row selection); the number chosen.
    int chooseCodes(const QStringList& codes);

    /// The caption of a lookup column ("code" → "编号"); the column name when unknown.
    QString columnCaption(const QString& column) const;

private:
    void refill();
    void updateCount();

    LookupData& m_data;
    ShellTexts m_texts;
    QLineEdit* m_search = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace corvane::shell
