/*
 * Shows the given phrases in a list; phrase() reads whichever item is current when the dialog
 * closes.
 */
#include "shell/ui/phrase_dialog.h"

#include "shell/ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::shell {

PhraseDialog::PhraseDialog(const std::vector<std::string>& phrases, const ShellTexts& texts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("PhraseDialog");
    setWindowTitle(texts.text("PhraseTitle", "选择常用语"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("phrases");
    for (const auto& phrase : phrases)
        m_list->addItem(QString::fromStdString(phrase));
    // The first phrase is current, so OK alone takes it. With no phrases, a label explains the
    // empty list instead.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    else
        layout->addWidget(new QLabel(texts.text("PhraseNone", "还没有常用语。"), this));
    layout->addWidget(m_list, 1);
    auto* buttons = okCancelButtons(*this, texts);
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(420, 320);
}

std::string PhraseDialog::phrase() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // No current item, as with an empty list, gives "".
    return item ? item->text().toStdString() : std::string();
}

} // namespace corvane::shell
