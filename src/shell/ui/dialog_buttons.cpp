/*
 * Creates the shell dialogs' OK and Cancel button box, with captions from ShellTexts, parented to
 * the dialog so Qt deletes it with the dialog.
 */
#include "shell/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace corvane::shell {

QDialogButtonBox* okCancelButtons(QDialog& dialog, const ShellTexts& texts)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(texts.text("Ok", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(texts.text("Cancel", "取消"));
    // Wired here so a caller only has to lay the box out; nothing else connects accept or reject.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace corvane::shell
