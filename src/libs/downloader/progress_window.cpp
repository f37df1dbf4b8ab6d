#include "libs/downloader/progress_window.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <chrono>

namespace corvane::downloader {

namespace {

// How often the window is brought up to date and the events run while data flows.
constexpr std::chrono::milliseconds UpdateInterval(50);
constexpr std::chrono::milliseconds ShowAfter(1000);
constexpr int Steps = 1000;

} // namespace

struct ProgressWindow::Window {
    QPointer<QProgressDialog> dialog;
    QString what;
    bool cancelled = false;
    bool ranged = false;
    int step = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastUpdate;
};

ProgressWindow::ProgressWindow(std::intptr_t parentWindow, const std::string& what, bool quiet)
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (quiet || !application || QThread::currentThread() != application->thread())
        return;
    m_window = std::make_unique<Window>();
    m_window->what = QString::fromStdString(what);
    QWidget* parent = parentWindow ? QWidget::find(static_cast<WId>(parentWindow)) : nullptr;
    auto* dialog = new QProgressDialog(parent);
    m_window->dialog = dialog;
    dialog->setWindowTitle(QStringLiteral("Download"));
    dialog->setLabelText(QStringLiteral("Downloading %1").arg(m_window->what));
    // The call that shows it blocks the application until it returns.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // A busy indicator at first (see update()). Setting the minimum value starts the
    // clock after which the dialog shows itself.
    dialog->setRange(0, 0);
    dialog->setMinimumDuration(static_cast<int>(ShowAfter.count()));
    dialog->setValue(0);
    Window* window = m_window.get();
    QObject::connect(dialog, &QProgressDialog::canceled, [window] { window->cancelled = true; });
    QObject::connect(dialog, &QDialog::rejected, [window] { window->cancelled = true; });
}

ProgressWindow::~ProgressWindow()
{
    if (m_window)
        delete m_window->dialog.data();
}

bool ProgressWindow::update(std::uint64_t received, std::uint64_t total)
{
    if (!m_window)
        return true;
    Window& window = *m_window;
    if (!window.dialog)
        return false; // it went with the window it was shown over
    const auto now = std::chrono::steady_clock::now();
    if (now - window.lastUpdate < UpdateInterval)
        return !window.cancelled;
    window.lastUpdate = now;

    QProgressDialog& dialog = *window.dialog;
    const QLocale locale;
    QString amount = locale.formattedDataSize(static_cast<qint64>(received));
    // The bar moves only once the dialog is due: a moving bar would let the dialog show
    // early when it predicts a long download.
    if (total > 0 && now - window.started >= ShowAfter) {
        amount = QStringLiteral("%1 of %2").arg(amount, locale.formattedDataSize(static_cast<qint64>(total)));
        if (!window.ranged) {
            dialog.setRange(0, Steps);
            window.ranged = true;
        }
        // Only a change moves the bar: setting the minimum again would restart the clock
        // after which the dialog appears.
        const int step = static_cast<int>(std::min<std::uint64_t>(received, total) * Steps / total);
        if (step != window.step) {
            window.step = step;
            dialog.setValue(step);
        }
    }
    dialog.setLabelText(QStringLiteral("Downloading %1\n%2").arg(window.what, amount));
    // Until the modal dialog shows, the user's input waits: the blocked form must not react.
    QCoreApplication::processEvents(dialog.isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
    return window.dialog && !window.cancelled;
}

} // namespace corvane::downloader
