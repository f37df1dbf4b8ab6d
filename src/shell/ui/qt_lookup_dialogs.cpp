/*
 * Implements the lookup service by building one modal Qt dialog per request, running it through
 * run() and returning the dialog's result, or an empty value when the user does not accept. run()
 * is the single place where the optional shown hook is scheduled before exec() starts the dialog's
 * loop. Each dialog is parented to the stored parent while that widget still exists, otherwise to
 * the application's active window.
 */
#include "shell/ui/qt_lookup_dialogs.h"

#include "shell/services/erp_databases.h"
#include "shell/ui/date_picker_dialog.h"
#include "shell/ui/lookup_table_dialog.h"
#include "shell/ui/phrase_dialog.h"
#include "shell/ui/phrase_source.h"

#include <corvane/dispatch.h>

#include <QApplication>
#include <QTimer>

namespace corvane::shell {

QtLookupDialogs::QtLookupDialogs(ErpDatabases& databases, ShellTexts texts, QWidget* parent)
    : m_databases(databases), m_texts(std::move(texts)), m_parent(parent)
{
}

int QtLookupDialogs::run(QDialog& dialog)
{
    if (m_shown) {
        // Queued, so that it runs inside the dialog's own event loop.
        QPointer<QDialog> shown(&dialog);
        // The QPointer makes the callback do nothing if the dialog no longer exists when the
        // zero-delay timer fires.
        QTimer::singleShot(0, &dialog, [this, shown] {
            if (shown)
                m_shown(*shown);
        });
    }
    return dialog.exec();
}

std::vector<std::size_t> QtLookupDialogs::chooseRows(LookupData& data)
{
    LookupTableDialog dialog(data, m_texts, m_parent ? m_parent.data() : QApplication::activeWindow());
    if (run(dialog) != QDialog::Accepted)
        return {};
    return dialog.chosenRows();
}

std::string QtLookupDialogs::pickDate(bool rocCalendar, const std::string& baseDate, const std::string&)
{
    DatePickerDialog dialog(rocCalendar, baseDate, m_texts, m_parent ? m_parent.data() : QApplication::activeWindow());
    if (run(dialog) != QDialog::Accepted)
        return {};
    return dialog.dateText();
}

std::string QtLookupDialogs::pickPhrase(const std::string& userId, const std::string& dbName, std::int64_t)
{
    std::vector<std::string> phrases;
    try {
        // Database errors are rethrown as DispatchError so callers of the lookup service see one
        // error type; the dialog is not opened when loading fails.
        phrases = userPhrases(m_databases.get(dbName).connection(), userId);
    } catch (const erpdb::DbError& error) {
        throw DispatchError(error.what());
    }
    PhraseDialog dialog(phrases, m_texts, m_parent ? m_parent.data() : QApplication::activeWindow());
    if (run(dialog) != QDialog::Accepted)
        return {};
    return dialog.phrase();
}

} // namespace corvane::shell
