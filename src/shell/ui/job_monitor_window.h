#pragma once

#include "shell/ui/job_labels.h"
#include "shell/ui/job_source.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane::shell {

/// The job monitor ("作业监控"): the login user's stored requests, filtered by text and
/// state and sortable, refreshed every few seconds while shown; for the selected request
/// its conditions, its coming runs and its runs, with buttons to open a run's report, run
/// it again and cancel the request. It reaches the server only through its JobSource;
/// every refusal shows the server's own text in the status line.
class JobMonitorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMilliseconds = 5000;

    JobMonitorWindow(std::unique_ptr<JobSource> source, ShellTexts texts = {}, QWidget* parent = nullptr);
    ~JobMonitorWindow() override;

    /// Reads the requests again, keeping the selected request and run and the scroll position.
    void refresh();
    /// The number of the selected request; "" when none.
    QString selectedNumber() const;
    /// Selects a request by number; false when it is not listed.
    bool selectRequest(const QString& number);

    QTreeWidget* requestTable() const { return m_requests; }
    QTreeWidget* runTable() const { return m_runs; }
    QLineEdit* filterEdit() const { return m_filter; }
    QComboBox* stateFilter() const { return m_stateFilter; }
    QPlainTextEdit* conditionsView() const { return m_conditions; }
    QLabel* upcomingText() const { return m_upcoming; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* openReportButton() const { return m_openReport; }
    QPushButton* rerunButton() const { return m_rerun; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusText() const { return m_status; }
    QTimer* refreshTimer() const { return m_timer; }

    /// Columns of the request table.
    enum RequestColumn { NumberColumn, ProgramColumn, SubmittedColumn, ModeColumn, StateColumn, NextRunColumn, OutcomeColumn };

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout();
    void fillRequests(const std::vector<JobRequestRow>& rows);
    void applyFilter();
    void showDetail();
    void fillRuns(const std::vector<JobRunRow>& runs, std::optional<std::int64_t> keepRun);
    void updateButtons();
    const JobRequestRow* selectedRequest() const;
    const JobRunRow* selectedRun() const;
    void openReport();
    void rerunSelected();
    void cancelSelected();
    void report(const QString& line);

    std::unique_ptr<JobSource> m_source;
    JobLabels m_labels;
    std::map<std::string, JobRequestRow> m_rows;
    std::vector<JobRunRow> m_detailRuns;
    QString m_detailNumber;
    QLineEdit* m_filter = nullptr;
    QComboBox* m_stateFilter = nullptr;
    QPushButton* m_refresh = nullptr;
    QTreeWidget* m_requests = nullptr;
    QPlainTextEdit* m_conditions = nullptr;
    QLabel* m_upcoming = nullptr;
    QTreeWidget* m_runs = nullptr;
    QPushButton* m_openReport = nullptr;
    QPushButton* m_rerun = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace corvane::shell
