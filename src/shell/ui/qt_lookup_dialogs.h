#pragma once

#include "shell/services/lookup_dialogs.h"
#include "shell/texts/shell_texts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

namespace corvane::shell {

class ErpDatabases;

/// The lookup window object's dialogs as real Qt dialogs: LookupTableDialog,
/// DatePickerDialog and PhraseDialog, modal over the shell's window.
class QtLookupDialogs : public LookupDialogs {
public:
    /// Runs once a dialog is shown, before the user acts; it may act for the user
    /// (choose, accept, reject). Tests and the unattended run drive the dialogs so.
    using ShownHook = std::function<void(QDialog& dialog)>;

    QtLookupDialogs(ErpDatabases& databases, ShellTexts texts = {}, QWidget* parent = nullptr);

    void setParent(QWidget* parent) { m_parent = parent; }
    void setShownHook(ShownHook hook) { m_shown = std::move(hook); }

    std::vector<std::size_t> chooseRows(LookupData& data) override;
    std::string pickDate(bool rocCalendar, const std::string& baseDate, const std::string& dbName) override;
    std::string pickPhrase(const std::string& userId, const std::string& dbName, std::int64_t window) override;

private:
    int run(QDialog& dialog);

    ErpDatabases& m_databases;
    ShellTexts m_texts;
    QPointer<QWidget> m_parent;
    ShownHook m_shown;
};

} // namespace corvane::shell
