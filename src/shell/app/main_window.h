#pragma once

#include "shell/app/program_runner.h"
#include "shell/texts/shell_texts.h"

#include <QMainWindow>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace corvane::shell {

class HelpWindow;
class AppServerLink;
class JobMonitorWindow;
class NoticesWindow;
class QtLookupDialogs;
class ShellSession;
struct ProgramEntry;

/// The shell's main window: the programs the user may run, a Run button (modal, or
/// modeless when asked), help, and a status line and log of the form's events and
/// results. One modeless form at a time; starting it again brings it to the front.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellSession& session, bool modeless = false, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Starts a program as the Run button does; false (and a log line) when it failed.
    bool runProgram(const ProgramEntry& program);
    bool runSelected();
    void log(const QString& line);
    /// Opens the job monitor over the session's application server, or brings it to the
    /// front; null (and a log line) when the server cannot be reached.
    JobMonitorWindow* openJobMonitor();
    /// Opens (or brings to the front) the login user's notices, which marks them read.
    NoticesWindow* openNotices();
    /// Asks the server how many notices are unread and shows it on the notices button;
    /// the main window does so every NoticeCheckMilliseconds.
    void checkNotices();
    static constexpr int NoticeCheckMilliseconds = 30000;
    QPushButton* noticesButton() const { return m_noticesButton; }

    QTreeWidget* programList() const { return m_programs; }
    QPlainTextEdit* logView() const { return m_log; }
    QLabel* statusText() const { return m_status; }
    QCheckBox* modelessBox() const { return m_modeless; }
    QPushButton* jobMonitorButton() const { return m_jobMonitorButton; }
    JobMonitorWindow* jobMonitor() const { return m_jobMonitor; }
    QtLookupDialogs& lookupDialogs() { return *m_dialogs; }
    ProgramRunner* runningProgram() { return m_running.get(); }
    /// The results of the last finished run.
    std::int32_t lastResultCode() const { return m_lastResultCode; }
    const std::string& lastResultValue() const { return m_lastResultValue; }

private:
    void finishRun(const QString& program);
    void showHelp(const std::string& subsystem, const std::string& topic);
    const ProgramEntry* selectedProgram() const;
    const ShellTexts& texts() const;

    ShellSession& m_session;
    QTreeWidget* m_programs = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_modeless = nullptr;
    QPushButton* m_run = nullptr;
    HelpWindow* m_help = nullptr;
    QPushButton* m_jobMonitorButton = nullptr;
    JobMonitorWindow* m_jobMonitor = nullptr;
    NoticesWindow* m_notices = nullptr;
    QPushButton* m_noticesButton = nullptr;
    /// Opened at the first use by the monitor or the notices, then shared.
    std::shared_ptr<AppServerLink> serverLink();
    std::shared_ptr<AppServerLink> m_serverLink;
    std::shared_ptr<QtLookupDialogs> m_dialogs;
    std::unique_ptr<ProgramRunner> m_running;
    QString m_runningCode;
    bool m_runningModeless = false;
    std::int32_t m_lastResultCode = 0;
    std::string m_lastResultValue;
};

} // namespace corvane::shell
