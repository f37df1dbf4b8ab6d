#pragma once

#include "shell/texts/shell_texts.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace corvane::shell {

/// The phrase picker: the user's phrases in a list; OK or a double click takes one.
class PhraseDialog : public QDialog {
    Q_OBJECT
public:
    PhraseDialog(const std::vector<std::string>& phrases, const ShellTexts& texts, QWidget* parent = nullptr);

    /// The chosen phrase, "" when none is chosen.
    std::string phrase() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

} // namespace corvane::shell
