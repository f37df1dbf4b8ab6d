/*
 * Implements a window that lists job requests from a JobSource and reloads them on a timer that
 * runs only while the window is visible. refresh reads the requests, and fillRequests rebuilds the
 * table while keeping the selection and scroll position. The current request drives showDetail,
 * which loads its conditions, next due times and runs, then fillRuns. fillRuns updates the
 * buttons. m_rows and m_detailRuns hold the last rows read; the button actions look up the
 * selected request and run there rather than in the table items. Re-run and cancel call the
 * source, then refresh.
 */
#include "shell/ui/job_monitor_window.h"

#include "platform/report_viewer.h"
#include "toolkit/dialog_service.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::shell {

namespace {

// Length limit, in QChars, of the last-outcome cell, ellipsis included.
constexpr int OutcomeChars = 40;
// The order of the state filter's items after the "all states" entry.
constexpr const char* FilteredStates[] = {"queued", "running", "done", "failed", "cancelled", "registered", "finished"};

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

/// The first line of a message, cut to fit a table cell.
QString shortened(const std::string& message)
{
    QString line = qs(message).section('\n', 0, 0).trimmed();
    if (line.size() > OutcomeChars)
        line = line.left(OutcomeChars - 1) + QChar(0x2026);
    return line;
}

bool cancellable(const std::string& state)
{
    // Only these two states enable the cancel button, and cancelSelected checks the same rule
    // again.
    return state == "queued" || state == "running";
}

} // namespace

JobMonitorWindow::JobMonitorWindow(std::unique_ptr<JobSource> source, ShellTexts texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source)), m_labels(std::move(texts))
{
    setObjectName("JobMonitorWindow");
    setWindowTitle(m_labels.text("JobMonitorTitle", "作业监控"));
    buildLayout();
    m_timer = new QTimer(this);
    m_timer->setObjectName("refreshTimer");
    m_timer->setInterval(RefreshMilliseconds);
    // The timer is only wired here; showEvent starts it.
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(); });
    // The first load happens at construction, so the window opens with data before the timer's
    // first tick.
    refresh();
    resize(1040, 640);
}

JobMonitorWindow::~JobMonitorWindow() = default;

void JobMonitorWindow::buildLayout()
{
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    m_filter = new QLineEdit(this);
    m_filter->setObjectName("filter");
    m_filter->setPlaceholderText(m_labels.text("JobFilterPlaceholder", "作业号、程序或状态"));
    m_filter->setClearButtonEnabled(true);
    m_stateFilter = new QComboBox(this);
    m_stateFilter->setObjectName("stateFilter");
    // The empty data marks "all states"; applyFilter checks for it with isEmpty.
    m_stateFilter->addItem(m_labels.text("JobAllStates", "全部状态"), QString());
    for (const char* state : FilteredStates)
        m_stateFilter->addItem(m_labels.state(state), QString::fromLatin1(state));
    m_refresh = new QPushButton(m_labels.text("Refresh", "刷新(&R)"), this);
    m_refresh->setObjectName("refresh");
    bar->addWidget(new QLabel(m_labels.text("JobFind", "查找："), this));
    bar->addWidget(m_filter, 1);
    bar->addWidget(new QLabel(m_labels.text("JobStateFilter", "状态："), this));
    bar->addWidget(m_stateFilter);
    bar->addStretch(1);
    bar->addWidget(m_refresh);
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_requests = new QTreeWidget(splitter);
    m_requests->setObjectName("requests");
    m_requests->setRootIsDecorated(false);
    m_requests->setAlternatingRowColors(true);
    m_requests->setUniformRowHeights(true);
    m_requests->setHeaderLabels({m_labels.text("JobRequestNumber", "作业号"), m_labels.text("JobProgram", "程序"),
                                 m_labels.text("JobSubmitted", "提交时间"), m_labels.text("JobMode", "方式"),
                                 m_labels.text("JobState", "状态"), m_labels.text("JobNextRun", "下次执行"),
                                 m_labels.text("JobLastOutcome", "最近结果")});
    m_requests->setSortingEnabled(true);
    // The initial order is by request number, descending; the user may re-sort by any column
    // afterwards.
    m_requests->sortByColumn(NumberColumn, Qt::DescendingOrder);

    auto* detail = new QSplitter(Qt::Horizontal, splitter);
    auto* conditionsBox = new QGroupBox(m_labels.text("JobConditions", "查询条件"), detail);
    auto* conditionsLayout = new QVBoxLayout(conditionsBox);
    m_conditions = new QPlainTextEdit(conditionsBox);
    m_conditions->setObjectName("conditions");
    m_conditions->setReadOnly(true);
    m_conditions->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_upcoming = new QLabel(conditionsBox);
    m_upcoming->setObjectName("upcoming");
    m_upcoming->setWordWrap(true);
    m_upcoming->setTextInteractionFlags(Qt::TextSelectableByMouse);
    conditionsLayout->addWidget(m_conditions, 1);
    conditionsLayout->addWidget(m_upcoming);

    auto* runsBox = new QGroupBox(m_labels.text("JobRuns", "执行记录"), detail);
    auto* runsLayout = new QVBoxLayout(runsBox);
    m_runs = new QTreeWidget(runsBox);
    m_runs->setObjectName("runs");
    m_runs->setRootIsDecorated(false);
    m_runs->setAlternatingRowColors(true);
    m_runs->setHeaderLabels({m_labels.text("JobRunNumber", "次"), m_labels.text("JobDue", "预定时间"),
                             m_labels.text("JobState", "状态"), m_labels.text("JobAttempts", "尝试"),
                             m_labels.text("JobStarted", "开始"), m_labels.text("JobEnded", "结束"),
                             m_labels.text("JobMessage", "信息")});
    // Each time column's width comes from a sample timestamp in the current font plus a small
    // margin.
    const int timeWidth = m_runs->fontMetrics().horizontalAdvance("2026-12-31 23:59:59") + 16;
    for (const int column : {1, 4, 5})
        m_runs->setColumnWidth(column, timeWidth);
    auto* runButtons = new QHBoxLayout;
    m_openReport = new QPushButton(m_labels.text("JobOpenReport", "打开报表(&O)"), runsBox);
    m_openReport->setObjectName("openReport");
    m_rerun = new QPushButton(m_labels.text("JobRunAgainButton", "重新执行(&E)"), runsBox);
    m_rerun->setObjectName("rerun");
    m_cancel = new QPushButton(m_labels.text("JobCancelButton", "取消作业(&C)"), runsBox);
    m_cancel->setObjectName("cancelJob");
    runButtons->addWidget(m_openReport);
    runButtons->addWidget(m_rerun);
    runButtons->addStretch(1);
    runButtons->addWidget(m_cancel);
    runsLayout->addWidget(m_runs, 1);
    runsLayout->addLayout(runButtons);
    // The runs' seven columns need the room more than the few condition lines.
    detail->setStretchFactor(0, 1);
    detail->setStretchFactor(1, 3);
    // Starting widths of the conditions and runs panes.
    detail->setSizes({280, 700});

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 320});
    layout->addWidget(splitter, 1);

    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(m_stateFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_requests, &QTreeWidget::currentItemChanged, this, [this] { showDetail(); });
    connect(m_runs, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(m_openReport, &QPushButton::clicked, this, [this] { openReport(); });
    connect(m_rerun, &QPushButton::clicked, this, [this] { rerunSelected(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelSelected(); });
}

void JobMonitorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Timer started after the base class so polling begins once the window is shown.
    m_timer->start();
}

void JobMonitorWindow::hideEvent(QHideEvent* event)
{
    // Stopping on hide keeps a hidden window from polling the source.
    m_timer->stop();
    QWidget::hideEvent(event);
}

void JobMonitorWindow::report(const QString& line)
{
    m_status->setText(line);
}

void JobMonitorWindow::refresh()
{
    std::vector<JobRequestRow> rows;
    try {
        rows = m_source->requests();
    } catch (const std::exception& error) {
        report(m_labels.text("JobsUnreadable", "无法读取作业：%1").arg(qs(error.what())));
        return;
    }
    fillRequests(rows);
}

void JobMonitorWindow::fillRequests(const std::vector<JobRequestRow>& rows)
{
    // The selection and scroll position are captured before the clear that would lose them.
    const QString selected = selectedNumber();
    const int scroll = m_requests->verticalScrollBar()->value();
    {
        // The table is rebuilt without its signals: the selection comes back below.
        const QSignalBlocker block(m_requests);
        m_rows.clear();
        // Sorting is off while items are inserted, so they do not reorder one by one; turning it
        // back on sorts once.
        m_requests->setSortingEnabled(false);
        m_requests->clear();
        for (const auto& row : rows) {
            // If two rows share a number, both appear in the table but m_rows keeps the later one.
            m_rows[row.number] = row;
            auto* item = new QTreeWidgetItem(m_requests, {qs(row.number), qs(row.program), qs(row.submitted),
                                                          m_labels.mode(row.generationMode, row.periodic),
                                                          m_labels.state(row.state), qs(row.nextRun),
                                                          shortened(row.lastMessage)});
            // Copies of the raw number and state code, which selection, filtering and the detail
            // lookups read instead of the displayed text.
            item->setData(NumberColumn, Qt::UserRole, qs(row.number));
            item->setData(StateColumn, Qt::UserRole, qs(row.state));
            if (!row.lastMessage.empty())
                item->setToolTip(OutcomeColumn, qs(row.lastMessage));
        }
        // Sorts again by the column and order the user chose.
        m_requests->setSortingEnabled(true);
        // Every column except the outcome column, already cut to OutcomeChars, is fitted to its
        // contents.
        for (int c = 0; c < OutcomeColumn; ++c)
            m_requests->resizeColumnToContents(c);
        // The new items start visible, so the current filter has to be applied again.
        applyFilter();
        // The first look starts at the newest request, so that its detail shows.
        if (!selectRequest(selected) && selected.isEmpty() && m_requests->topLevelItemCount() > 0)
            m_requests->setCurrentItem(m_requests->topLevelItem(0));
    }
    // Restored after the blocker is released, once the rebuilt table has its items.
    m_requests->verticalScrollBar()->setValue(scroll);
    // Called directly because the blocker suppressed currentItemChanged during the rebuild.
    showDetail();
}

void JobMonitorWindow::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    const QString state = m_stateFilter->currentData().toString();
    for (int i = 0; i < m_requests->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_requests->topLevelItem(i);
        const QString itemState = item->data(StateColumn, Qt::UserRole).toString();
        // The text matches the number, the program, the translated state or the state code,
        // ignoring case.
        const bool textMatches = text.isEmpty() || item->text(NumberColumn).contains(text, Qt::CaseInsensitive)
                                 || item->text(ProgramColumn).contains(text, Qt::CaseInsensitive)
                                 || item->text(StateColumn).contains(text, Qt::CaseInsensitive)
                                 || itemState.contains(text, Qt::CaseInsensitive);
        // A row is hidden when the text fails, or when a state is chosen and the row's code
        // differs.
        item->setHidden(!textMatches || (!state.isEmpty() && itemState != state));
    }
}

QString JobMonitorWindow::selectedNumber() const
{
    const QTreeWidgetItem* item = m_requests->currentItem();
    return item ? item->data(NumberColumn, Qt::UserRole).toString() : QString();
}

bool JobMonitorWindow::selectRequest(const QString& number)
{
    for (int i = 0; i < m_requests->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_requests->topLevelItem(i);
        if (item->data(NumberColumn, Qt::UserRole).toString() == number) {
            m_requests->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

const JobRequestRow* JobMonitorWindow::selectedRequest() const
{
    // Null when nothing is selected or the number is not in the last read rows.
    const auto found = m_rows.find(selectedNumber().toStdString());
    return found == m_rows.end() ? nullptr : &found->second;
}

const JobRunRow* JobMonitorWindow::selectedRun() const
{
    const QTreeWidgetItem* item = m_runs->currentItem();
    if (!item)
        return nullptr;
    // The run number comes from the user-role copy that fillRuns stores as qlonglong.
    const auto number = item->data(0, Qt::UserRole).toLongLong();
    for (const auto& run : m_detailRuns)
        if (run.number == number)
            return &run;
    return nullptr;
}

void JobMonitorWindow::showDetail()
{
    const QString number = selectedNumber();
    // The same request shown again keeps its run; another one starts at its latest run.
    std::optional<std::int64_t> keepRun;
    // Compared with m_detailNumber before it is overwritten, so a timer refresh of the same
    // request keeps its run.
    if (number == m_detailNumber)
        if (const JobRunRow* run = selectedRun())
            keepRun = run->number;
    m_detailNumber = number;
    JobRequestDetail detail;
    // With no request selected, the default detail is empty and clears the conditions, times and
    // runs.
    if (!number.isEmpty()) {
        try {
            detail = m_source->detail(number.toStdString());
        } catch (const std::exception& error) {
            report(m_labels.text("JobUnreadable", "无法读取作业 %1：%2").arg(number, qs(error.what())));
        }
    }
    QStringList lines;
    for (const auto& condition : detail.conditions)
        lines << qs(condition.caption) + " = " + qs(condition.value);
    // The conditions' scroll position survives the text being replaced on every refresh.
    const int conditionScroll = m_conditions->verticalScrollBar()->value();
    m_conditions->setPlainText(lines.join('\n'));
    m_conditions->verticalScrollBar()->setValue(conditionScroll);
    QStringList upcoming;
    for (const auto& due : detail.upcoming)
        upcoming << qs(due);
    // One time a line: a time cut in two reads badly.
    m_upcoming->setText(upcoming.isEmpty() ? QString()
                                           : m_labels.text("JobNextRuns", "以后五次执行：") + '\n' + upcoming.join('\n'));
    // The label is hidden when there are no due times, rather than left as an empty gap.
    m_upcoming->setVisible(!upcoming.isEmpty());
    fillRuns(detail.runs, keepRun);
}

void JobMonitorWindow::fillRuns(const std::vector<JobRunRow>& runs, std::optional<std::int64_t> keepRun)
{
    {
        const QSignalBlocker block(m_runs);
        // selectedRun returns pointers into this copy, and those pointers are invalidated each
        // time it is filled.
        m_detailRuns = runs;
        m_runs->clear();
        QTreeWidgetItem* current = nullptr;
        for (const auto& run : runs) {
            auto* item = new QTreeWidgetItem(m_runs, {QString::number(run.number), qs(run.due), m_labels.state(run.state),
                                                      QString::number(run.attempts), qs(run.started), qs(run.ended),
                                                      qs(run.message).section('\n', 0, 0)});
            item->setData(0, Qt::UserRole, static_cast<qlonglong>(run.number));
            if (!run.message.empty())
                item->setToolTip(6, qs(run.message));
            // Without keepRun, the last run in the source's order becomes current. With keepRun,
            // only that run does, and if it has gone, none is selected.
            if (!keepRun || *keepRun == run.number)
                current = item;
        }
        if (current)
            m_runs->setCurrentItem(current);
        // Without runs the columns keep their widths rather than shrink to their headings.
        if (!runs.empty())
            for (int c = 0; c < 6; ++c)
                m_runs->resizeColumnToContents(c);
    }
    // Called directly because the blocker suppressed currentItemChanged on the runs table.
    updateButtons();
}

void JobMonitorWindow::updateButtons()
{
    const JobRequestRow* request = selectedRequest();
    const JobRunRow* run = selectedRun();
    // Enabled only for a selected run that has report files.
    m_openReport->setEnabled(run && !run->files.empty());
    // A run that never started has no values to run again with.
    m_rerun->setEnabled(run && run->state != "queued");
    m_cancel->setEnabled(request && cancellable(request->state));
}

void JobMonitorWindow::openReport()
{
    const JobRunRow* run = selectedRun();
    if (!run)
        return;
    const std::string file = reportFileOf(*run);
    const auto viewer = platform::reportViewer();
    // With no viewer program available, only the status line explains why nothing opened.
    if (!viewer) {
        report(m_labels.text("JobNoReportViewer", "没有打开报表的程序（xdg-open 或 CORVANE_REPORT_VIEWER）"));
        return;
    }
    if (!platform::startViewer(*viewer, file)) {
        report(m_labels.text("JobReportCannotOpen", "无法打开报表 %1").arg(qs(file)));
        return;
    }
    report(m_labels.text("JobReportOpened", "已打开报表 %1").arg(qs(file)));
}

void JobMonitorWindow::rerunSelected()
{
    const QString number = selectedNumber();
    const JobRunRow* run = selectedRun();
    if (number.isEmpty() || !run)
        return;
    // Copied now, because refresh refills m_detailRuns, which run points into.
    const std::int64_t runNumber = run->number;
    std::int64_t again = 0;
    try {
        again = m_source->rerun(number.toStdString(), runNumber);
    } catch (const std::exception& error) {
        report(m_labels.text("JobCannotRunAgain", "无法重新执行：%1").arg(qs(error.what())));
        return;
    }
    // The status is set after refresh, so the re-run message replaces anything refresh reported.
    refresh();
    report(m_labels.text("JobRunQueuedAgain", "作业 %1 第 %2 次执行已排队重新执行（第 %3 次）")
               .arg(number)
               .arg(runNumber)
               .arg(again));
}

void JobMonitorWindow::cancelSelected()
{
    const JobRequestRow* request = selectedRequest();
    if (!request || !cancellable(request->state))
        return;
    // Copied before the dialog and refresh, because request points into m_rows, which fillRequests
    // clears.
    const QString number = qs(request->number);
    const std::string question =
        m_labels.text("JobCancelQuestion", "确定要取消作业 %1（%2）吗？").arg(number, qs(request->program)).toStdString();
    const int answer = toolkit::messageDlg(question, toolkit::MsgDlgType::Confirmation,
                                           {toolkit::MsgDlgBtn::Yes, toolkit::MsgDlgBtn::No},
                                           m_labels.text("JobMonitorTitle", "作业监控").toStdString());
    // Any answer other than Yes, closing the dialog included, leaves the job untouched.
    if (answer != toolkit::modalResultOf(toolkit::MsgDlgBtn::Yes))
        return;
    try {
        m_source->cancel(number.toStdString());
    } catch (const std::exception& error) {
        report(m_labels.text("JobCannotCancel", "无法取消作业：%1").arg(qs(error.what())));
        return;
    }
    refresh();
    report(m_labels.text("JobCancelled", "作业 %1 已取消").arg(number));
}

} // namespace corvane::shell
