/*
 * Builds the shell's main window over a ShellSession: the permitted programs, a log pane, Run and
 * the other buttons, and a status line. Programs run one at a time through a ProgramRunner kept in
 * m_running. A modal run ends when ShowFormModal returns; a modeless run ends when its form
 * reports EventDestroyed. Either way finishRun frees the form, records the result code and value,
 * and drops the runner. One AppServerLink, opened at first use, is shared by the periodic notices
 * check, the notices window and the job monitor. The window installs its lookup dialogs and help
 * into the manager's context, and the destructor puts the unattended ones back.
 */
#include "shell/app/main_window.h"

#include "shell/app/server_job_source.h"
#include "shell/app/server_notice_source.h"
#include "shell/app/shell_session.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"
#include "shell/ui/help_window.h"
#include "shell/ui/job_monitor_window.h"
#include "shell/ui/notices_window.h"
#include "shell/ui/qt_lookup_dialogs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::shell {

namespace {

// Shorthand for converting std::string into QString for the widgets.
QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

MainWindow::MainWindow(ShellSession& session, bool modeless, QWidget* parent) : QMainWindow(parent), m_session(session)
{
    setObjectName("MainWindow");
    const auto& login = session.login();
    setWindowTitle(texts().text("MainTitle", "Corvane 工作中心 - 用户 %1 - 公司 %2 - 数据库 %3")
                       .arg(qs(login.user), qs(login.company), qs(login.database)));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* heading = new QLabel(texts().text("MainHeading", "<b>可以运行的程序</b>"), central);
    layout->addWidget(heading);

    auto* splitter = new QSplitter(Qt::Vertical, central);
    m_programs = new QTreeWidget(splitter);
    m_programs->setObjectName("programs");
    m_programs->setRootIsDecorated(false);
    m_programs->setHeaderLabels({texts().text("ProgramCode", "程序代号"), texts().text("ProgramName", "程序名称"),
                                 texts().text("ProgramEdition", "版次"), texts().text("ProgramSubsystem", "子系统"),
                                 texts().text("ProgramVersion", "版本"), texts().text("ProgramModule", "模块文件")});
    m_programs->setAlternatingRowColors(true);
    for (const auto& program : session.programs()) {
        auto* item = new QTreeWidgetItem(m_programs, {qs(program.code), qs(program.name), qs(program.edition),
                                                      qs(program.subsystem), qs(program.version),
                                                      qs(program.moduleFile)});
        // Code and edition are stored per row because rows of one code differ only by edition;
        // selectedProgram needs both to find the exact entry.
        item->setData(0, Qt::UserRole, qs(program.code));
        item->setData(1, Qt::UserRole, qs(program.edition));
    }
    // Sized after all rows are in, so the columns fit the longest value.
    for (int c = 0; c < m_programs->columnCount(); ++c)
        m_programs->resizeColumnToContents(c);
    // The first row is preselected so Run works at once; an empty list leaves no selection, and
    // runSelected then asks the user to choose.
    if (m_programs->topLevelItemCount() > 0)
        m_programs->setCurrentItem(m_programs->topLevelItem(0));

    m_log = new QPlainTextEdit(splitter);
    m_log->setObjectName("log");
    m_log->setReadOnly(true);
    m_log->setPlaceholderText(texts().text("MainLogPlaceholder", "窗体的事件与结果记录在这里"));
    // Extra height is shared 3 to 2 between the program list and the log.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    m_run = new QPushButton(texts().text("MainRun", "运行(&R)"), central);
    m_run->setObjectName("run");
    // As the default button, Run responds to Enter.
    m_run->setDefault(true);
    m_modeless = new QCheckBox(texts().text("MainModeless", "非模态运行(&M)"), central);
    m_modeless->setObjectName("modeless");
    m_modeless->setChecked(modeless);
    auto* help = new QPushButton(texts().text("MainHelp", "帮助(&H)"), central);
    help->setObjectName("help");
    m_jobMonitorButton = new QPushButton(texts().text("MainJobMonitor", "作业监控(&J)"), central);
    m_jobMonitorButton->setObjectName("jobMonitor");
    buttons->addWidget(m_run);
    buttons->addWidget(m_modeless);
    buttons->addStretch(1);
    buttons->addWidget(m_jobMonitorButton);
    m_noticesButton = new QPushButton(texts().text("MainNotices", "通知(&N)"), central);
    m_noticesButton->setObjectName("notices");
    buttons->addWidget(m_noticesButton);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    setCentralWidget(central);

    m_status = new QLabel(this);
    m_status->setObjectName("status");
    statusBar()->addWidget(m_status, 1);
    m_status->setText(
        texts().text("MainLoggedIn", "已登录：%1，共 %2 个程序").arg(qs(login.user)).arg(session.programs().size()));

    connect(m_run, &QPushButton::clicked, this, [this] { runSelected(); });
    connect(m_jobMonitorButton, &QPushButton::clicked, this, [this] { openJobMonitor(); });
    connect(m_noticesButton, &QPushButton::clicked, this, [this] { openNotices(); });
    auto* noticeTimer = new QTimer(this);
    connect(noticeTimer, &QTimer::timeout, this, [this] { checkNotices(); });
    noticeTimer->start(NoticeCheckMilliseconds);
    // The first check is deferred until the event loop runs, so the first server contact happens
    // after construction rather than inside it; after that the timer repeats every
    // NoticeCheckMilliseconds (30000 ms).
    QTimer::singleShot(0, this, [this] { checkNotices(); });
    // Activating a row, by double-click or Enter, runs it exactly as the Run button does.
    connect(m_programs, &QTreeWidget::itemActivated, this, [this] { runSelected(); });
    connect(help, &QPushButton::clicked, this, [this] {
        const ProgramEntry* program = selectedProgram();
        // With nothing selected, help opens the "shell" subsystem with an empty topic.
        showHelp(program ? program->subsystem : std::string("shell"), program ? program->code : std::string());
    });

    // The manager's lookup windows and help are this window's.
    auto& context = session.manager().context();
    // Kept as a member so lookupDialogs() can return a reference; the context holds a second
    // shared owner.
    m_dialogs = std::make_shared<QtLookupDialogs>(context.databases, texts(), this);
    context.dialogs = m_dialogs;
    context.showHelp = [this](const std::string& subsystem, const std::string& topic) { showHelp(subsystem, topic); };
    resize(820, 560);
    if (!session.jobRunnerNote().empty())
        log(qs(session.jobRunnerNote()));
}

MainWindow::~MainWindow()
{
    // The runner and its form go first, while this window's dialogs and help are still installed.
    // Then the context is pointed away from this window, so it keeps no callback into a destroyed
    // window.
    m_running.reset();
    auto& context = m_session.manager().context();
    context.showHelp = nullptr;
    context.dialogs = std::make_shared<UnattendedLookupDialogs>();
}

void MainWindow::log(const QString& line)
{
    // Each line is prefixed with the local time, e.g. "14:03:07 " followed by the text.
    m_log->appendPlainText(QDateTime::currentDateTime().toString("HH:mm:ss ") + line);
}

const ProgramEntry* MainWindow::selectedProgram() const
{
    const QTreeWidgetItem* item = m_programs->currentItem();
    if (!item)
        return nullptr;
    // Looks the program up by the code and edition stored on the row. An empty edition matches the
    // first entry of that code.
    return findProgram(m_session.programs(), item->data(0, Qt::UserRole).toString().toStdString(),
                       item->data(1, Qt::UserRole).toString().toStdString());
}

bool MainWindow::runSelected()
{
    const ProgramEntry* program = selectedProgram();
    if (!program) {
        m_status->setText(texts().text("MainSelectProgram", "请先选择一个程序"));
        return false;
    }
    return runProgram(*program);
}

bool MainWindow::runProgram(const ProgramEntry& program)
{
    // The label of the run: the edition too when the program has registered ones.
    const QString code = qs(program.edition.empty() ? program.code : program.code + " " + program.edition);
    try {
        // Only one program may run at a time: a different label is refused, and the status names
        // both programs.
        if (m_running && m_runningCode != code) {
            m_status->setText(texts().text("MainStillRunning", "%1 正在运行，请先关闭它再运行 %2").arg(m_runningCode, code));
            return false;
        }
        // The same label again re-sends CreateForm and brings the existing form forward when it is
        // still there.
        if (m_running) {
            // A second CreateForm on the open form creates nothing; the form comes forward.
            const std::int32_t again = m_running->createForm(m_session.login(), winId(), ShellSession::hostExtra());
            log(texts().text("MainFormOpen", "%1: 窗体已打开，CreateForm 返回 %2").arg(m_runningCode).arg(again));
            if (m_running->hasForm())
                m_running->showModeless();
            return true;
        }
        const bool modeless = m_modeless->isChecked();
        // Every event is logged. When a modeless form is destroyed, finishRun is posted rather
        // than called directly, so the runner is not freed inside its own callback. Modal runs are
        // finished after showModal instead.
        m_running = m_session.startProgram(program, [this, code](std::int32_t event) {
            log(texts().text("MainEvent", "%1: 事件 %2").arg(code, qs(ProgramRunner::eventName(event, texts()))));
            // The form is going away inside the plug-in: finish once it is gone.
            if (event == EventDestroyed && m_running && m_runningModeless)
                QTimer::singleShot(0, this, [this, code] { finishRun(code); });
        });
        // Set only after startProgram succeeded; if it throws, the catch below resets m_running.
        m_runningCode = code;
        m_runningModeless = modeless;
        log(texts().text("MainLoaded", "%1: 已载入 %2").arg(code, qs(program.moduleFile)));
        const std::int32_t created = m_running->createForm(m_session.login(), winId(), ShellSession::hostExtra());
        log(texts()
                .text("MainCreated", "%1: CreateForm 返回 %2，版本 %3")
                .arg(code)
                .arg(created)
                .arg(qs(m_running->version())));
        // A nonzero CreateForm result, or no form, still goes through finishRun so any form is
        // freed and the result is logged, but the run counts as failed.
        if (created != 0 || !m_running->hasForm()) {
            finishRun(code);
            return false;
        }
        if (modeless) {
            m_running->showModeless();
            m_status->setText(texts().text("MainRunningModeless", "%1 正在运行（非模态）").arg(code));
            return true;
        }
        // showModal blocks until the form closes; the run is finished right after.
        const std::int32_t modal = m_running->showModal();
        log(texts().text("MainShownModal", "%1: ShowFormModal 返回 %2").arg(code).arg(modal));
        finishRun(code);
        return true;
    } catch (const std::exception& error) {
        log(code + ": " + qs(error.what()));
        m_status->setText(texts().text("MainCannotRun", "%1 无法运行：%2").arg(code, qs(error.what())));
        m_running.reset();
        return false;
    }
}

const ShellTexts& MainWindow::texts() const
{
    return m_session.environment().texts;
}

void MainWindow::finishRun(const QString& program)
{
    // Guards a repeat call, e.g. a posted finish arriving after the run was already finished.
    if (!m_running)
        return;
    try {
        if (m_running->hasForm())
            m_running->freeForm();
        m_lastResultCode = m_running->resultCode();
        // A blank result value is stored as "" and shown as the "no value" text.
        m_lastResultValue = m_running->resultValue().isBlank() ? std::string() : m_running->resultValue().toText();
        const QString value = qs(m_lastResultValue);
        const QString line = texts().text("MainResult", "%1: 结果代码 %2，结果值 %3")
                                 .arg(program)
                                 .arg(m_running->resultCode())
                                 .arg(value.isEmpty() ? texts().text("MainNoValue", "（无）") : value);
        log(line);
        m_status->setText(line);
    } catch (const std::exception& error) {
        log(program + ": " + qs(error.what()));
    }
    m_running.reset();
}

std::shared_ptr<AppServerLink> MainWindow::serverLink()
{
    // Opened once; if open throws, m_serverLink stays null and the next caller tries again.
    if (!m_serverLink)
        m_serverLink = AppServerLink::open(m_session.environment());
    return m_serverLink;
}

void MainWindow::checkNotices()
{
    std::size_t unread = 0;
    try {
        // Each check builds a fresh source over the shared link. Any failure, including opening
        // the link, sets only the tooltip; the button keeps the text and font of the last
        // successful check.
        unread = ServerNoticeSource(serverLink(), m_session.login().user).notices(true).size();
    } catch (const std::exception& error) {
        m_noticesButton->setToolTip(texts().text("MainNoticesUnreadable", "无法读取通知：%1").arg(qs(error.what())));
        return;
    }
    // For example, 3 unread notices give the "3 new" label in bold, and 0 gives the plain label
    // without bold.
    m_noticesButton->setText(unread ? texts().text("MainNoticesNew", "通知 %1 条新(&N)").arg(unread)
                                    : texts().text("MainNotices", "通知(&N)"));
    m_noticesButton->setToolTip(QString());
    QFont font = m_noticesButton->font();
    font.setBold(unread > 0);
    m_noticesButton->setFont(font);
}

NoticesWindow* MainWindow::openNotices()
{
    // Created once as a child of this window; later calls only show and raise it. Reading notices
    // triggers a recheck so the button's count drops.
    if (!m_notices) {
        std::shared_ptr<AppServerLink> link;
        try {
            link = serverLink();
        } catch (const std::exception& error) {
            log(texts().text("MainNoticesFailed", "通知：%1").arg(qs(error.what())));
            m_status->setText(texts().text("MainNoticesCannotOpen", "无法打开通知：%1").arg(qs(error.what())));
            return nullptr;
        }
        m_notices = new NoticesWindow(std::make_shared<ServerNoticeSource>(link, m_session.login().user),
                                      m_session.environment().texts, this);
        connect(m_notices, &NoticesWindow::noticesRead, this, [this] { checkNotices(); });
    }
    m_notices->show();
    m_notices->raise();
    m_notices->activateWindow();
    return m_notices;
}

JobMonitorWindow* MainWindow::openJobMonitor()
{
    if (!m_jobMonitor) {
        // If the link cannot be opened, no window is made and the next call tries again.
        std::unique_ptr<ServerJobSource> source;
        try {
            source = std::make_unique<ServerJobSource>(serverLink(), m_session.login().user);
        } catch (const std::exception& error) {
            log(texts().text("MainJobMonitorFailed", "作业监控：%1").arg(qs(error.what())));
            m_status->setText(texts().text("MainJobMonitorCannotOpen", "无法打开作业监控：%1").arg(qs(error.what())));
            return nullptr;
        }
        m_jobMonitor = new JobMonitorWindow(std::move(source), m_session.environment().texts, this);
    }
    m_jobMonitor->show();
    m_jobMonitor->raise();
    m_jobMonitor->activateWindow();
    return m_jobMonitor;
}

void MainWindow::showHelp(const std::string& subsystem, const std::string& topic)
{
    const auto page = helpPage(m_session.environment().helpFolder, subsystem, topic);
    // A subsystem or topic without a page is only logged; no window opens.
    if (!page) {
        log(texts().text("MainNoHelp", "没有帮助主题 %1 %2").arg(qs(subsystem), qs(topic)));
        return;
    }
    // One help window is reused for every page.
    if (!m_help)
        m_help = new HelpWindow(texts(), this);
    m_help->showPage(*page);
    m_help->show();
    m_help->raise();
    log(texts().text("MainHelpPage", "帮助：%1").arg(qs(page->string())));
}

} // namespace corvane::shell
