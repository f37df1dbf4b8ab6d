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

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

MainWindow::MainWindow(ShellSession& session, bool modeless, QWidget* parent) : QMainWindow(parent), m_session(session)
{
    setObjectName("MainWindow");
    const auto& login = session.login();
    setWindowTitle(qs("Corvane 工作中心 - 用户 " + login.user + " - 公司 " + login.company + " - 数据库 "
                      + login.database));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* heading = new QLabel("<b>可以运行的程序</b>", central);
    layout->addWidget(heading);

    auto* splitter = new QSplitter(Qt::Vertical, central);
    m_programs = new QTreeWidget(splitter);
    m_programs->setObjectName("programs");
    m_programs->setRootIsDecorated(false);
    m_programs->setHeaderLabels({"程序代号", "程序名称", "版次", "子系统", "版本", "模块文件"});
    m_programs->setAlternatingRowColors(true);
    for (const auto& program : session.programs()) {
        auto* item = new QTreeWidgetItem(m_programs, {qs(program.code), qs(program.name), qs(program.edition),
                                                      qs(program.subsystem), qs(program.version),
                                                      qs(program.moduleFile)});
        item->setData(0, Qt::UserRole, qs(program.code));
        item->setData(1, Qt::UserRole, qs(program.edition));
    }
    for (int c = 0; c < m_programs->columnCount(); ++c)
        m_programs->resizeColumnToContents(c);
    if (m_programs->topLevelItemCount() > 0)
        m_programs->setCurrentItem(m_programs->topLevelItem(0));

    m_log = new QPlainTextEdit(splitter);
    m_log->setObjectName("log");
    m_log->setReadOnly(true);
    m_log->setPlaceholderText("窗体的事件与结果记录在这里");
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    m_run = new QPushButton("运行(&R)", central);
    m_run->setObjectName("run");
    m_run->setDefault(true);
    m_modeless = new QCheckBox("非模态运行(&M)", central);
    m_modeless->setObjectName("modeless");
    m_modeless->setChecked(modeless);
    auto* help = new QPushButton("帮助(&H)", central);
    help->setObjectName("help");
    m_jobMonitorButton = new QPushButton("作业监控(&J)", central);
    m_jobMonitorButton->setObjectName("jobMonitor");
    buttons->addWidget(m_run);
    buttons->addWidget(m_modeless);
    buttons->addStretch(1);
    buttons->addWidget(m_jobMonitorButton);
    m_noticesButton = new QPushButton("通知(&N)", central);
    m_noticesButton->setObjectName("notices");
    buttons->addWidget(m_noticesButton);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    setCentralWidget(central);

    m_status = new QLabel(this);
    m_status->setObjectName("status");
    statusBar()->addWidget(m_status, 1);
    m_status->setText(QString("已登录：%1，共 %2 个程序").arg(qs(login.user)).arg(session.programs().size()));

    connect(m_run, &QPushButton::clicked, this, [this] { runSelected(); });
    connect(m_jobMonitorButton, &QPushButton::clicked, this, [this] { openJobMonitor(); });
    connect(m_noticesButton, &QPushButton::clicked, this, [this] { openNotices(); });
    auto* noticeTimer = new QTimer(this);
    connect(noticeTimer, &QTimer::timeout, this, [this] { checkNotices(); });
    noticeTimer->start(NoticeCheckMilliseconds);
    QTimer::singleShot(0, this, [this] { checkNotices(); });
    connect(m_programs, &QTreeWidget::itemActivated, this, [this] { runSelected(); });
    connect(help, &QPushButton::clicked, this, [this] {
        const ProgramEntry* program = selectedProgram();
        showHelp(program ? program->subsystem : std::string("shell"), program ? program->code : std::string());
    });

    // The manager's lookup windows and help are this window's.
    auto& context = session.manager().context();
    m_dialogs = std::make_shared<QtLookupDialogs>(context.databases, this);
    context.dialogs = m_dialogs;
    context.showHelp = [this](const std::string& subsystem, const std::string& topic) { showHelp(subsystem, topic); };
    resize(820, 560);
    if (!session.jobRunnerNote().empty())
        log(qs(session.jobRunnerNote()));
}

MainWindow::~MainWindow()
{
    m_running.reset();
    auto& context = m_session.manager().context();
    context.showHelp = nullptr;
    context.dialogs = std::make_shared<UnattendedLookupDialogs>();
}

void MainWindow::log(const QString& line)
{
    m_log->appendPlainText(QDateTime::currentDateTime().toString("HH:mm:ss ") + line);
}

const ProgramEntry* MainWindow::selectedProgram() const
{
    const QTreeWidgetItem* item = m_programs->currentItem();
    if (!item)
        return nullptr;
    return findProgram(m_session.programs(), item->data(0, Qt::UserRole).toString().toStdString(),
                       item->data(1, Qt::UserRole).toString().toStdString());
}

bool MainWindow::runSelected()
{
    const ProgramEntry* program = selectedProgram();
    if (!program) {
        m_status->setText("请先选择一个程序");
        return false;
    }
    return runProgram(*program);
}

bool MainWindow::runProgram(const ProgramEntry& program)
{
    // The label of the run: the edition too when the program has registered ones.
    const QString code = qs(program.edition.empty() ? program.code : program.code + " " + program.edition);
    try {
        if (m_running && m_runningCode != code) {
            m_status->setText(QString("%1 正在运行，请先关闭它再运行 %2").arg(m_runningCode, code));
            return false;
        }
        if (m_running) {
            // A second CreateForm on the open form creates nothing; the form comes forward.
            const std::int32_t again = m_running->createForm(m_session.login(), winId(), ShellSession::hostExtra());
            log(QString("%1: 窗体已打开，CreateForm 返回 %2").arg(m_runningCode).arg(again));
            if (m_running->hasForm())
                m_running->showModeless();
            return true;
        }
        const bool modeless = m_modeless->isChecked();
        m_running = m_session.startProgram(program, [this, code](std::int32_t event) {
            log(QString("%1: 事件 %2").arg(code, qs(ProgramRunner::eventName(event))));
            // The form is going away inside the plug-in: finish once it is gone.
            if (event == EventDestroyed && m_running && m_runningModeless)
                QTimer::singleShot(0, this, [this, code] { finishRun(code); });
        });
        m_runningCode = code;
        m_runningModeless = modeless;
        log(QString("%1: 已载入 %2").arg(code, qs(program.moduleFile)));
        const std::int32_t created = m_running->createForm(m_session.login(), winId(), ShellSession::hostExtra());
        log(QString("%1: CreateForm 返回 %2，版本 %3").arg(code).arg(created).arg(qs(m_running->version())));
        if (created != 0 || !m_running->hasForm()) {
            finishRun(code);
            return false;
        }
        if (modeless) {
            m_running->showModeless();
            m_status->setText(code + " 正在运行（非模态）");
            return true;
        }
        const std::int32_t modal = m_running->showModal();
        log(QString("%1: ShowFormModal 返回 %2").arg(code).arg(modal));
        finishRun(code);
        return true;
    } catch (const std::exception& error) {
        log(code + ": " + qs(error.what()));
        m_status->setText(code + " 无法运行：" + qs(error.what()));
        m_running.reset();
        return false;
    }
}

void MainWindow::finishRun(const QString& program)
{
    if (!m_running)
        return;
    try {
        if (m_running->hasForm())
            m_running->freeForm();
        m_lastResultCode = m_running->resultCode();
        m_lastResultValue = m_running->resultValue().isBlank() ? std::string() : m_running->resultValue().toText();
        const QString value = qs(m_lastResultValue);
        const QString line = QString("%1: 结果代码 %2，结果值 %3")
                                 .arg(program)
                                 .arg(m_running->resultCode())
                                 .arg(value.isEmpty() ? QString("（无）") : value);
        log(line);
        m_status->setText(line);
    } catch (const std::exception& error) {
        log(program + ": " + qs(error.what()));
    }
    m_running.reset();
}

std::shared_ptr<AppServerLink> MainWindow::serverLink()
{
    if (!m_serverLink)
        m_serverLink = AppServerLink::open(m_session.environment());
    return m_serverLink;
}

void MainWindow::checkNotices()
{
    std::size_t unread = 0;
    try {
        unread = ServerNoticeSource(serverLink(), m_session.login().user).notices(true).size();
    } catch (const std::exception& error) {
        m_noticesButton->setToolTip(qs(std::string("无法读取通知：") + error.what()));
        return;
    }
    m_noticesButton->setText(unread ? QString("通知 %1 条新(&N)").arg(unread) : QString("通知(&N)"));
    m_noticesButton->setToolTip(QString());
    QFont font = m_noticesButton->font();
    font.setBold(unread > 0);
    m_noticesButton->setFont(font);
}

NoticesWindow* MainWindow::openNotices()
{
    if (!m_notices) {
        std::shared_ptr<AppServerLink> link;
        try {
            link = serverLink();
        } catch (const std::exception& error) {
            log(qs(std::string("通知：") + error.what()));
            m_status->setText(qs(std::string("无法打开通知：") + error.what()));
            return nullptr;
        }
        m_notices = new NoticesWindow(std::make_shared<ServerNoticeSource>(link, m_session.login().user),
                                      m_session.environment().uiCodePage == "437", this);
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
        std::unique_ptr<ServerJobSource> source;
        try {
            source = std::make_unique<ServerJobSource>(serverLink(), m_session.login().user);
        } catch (const std::exception& error) {
            log(qs(std::string("作业监控：") + error.what()));
            m_status->setText(qs(std::string("无法打开作业监控：") + error.what()));
            return nullptr;
        }
        m_jobMonitor = new JobMonitorWindow(std::move(source), m_session.environment().uiCodePage == "437", this);
    }
    m_jobMonitor->show();
    m_jobMonitor->raise();
    m_jobMonitor->activateWindow();
    return m_jobMonitor;
}

void MainWindow::showHelp(const std::string& subsystem, const std::string& topic)
{
    const auto page = helpPage(m_session.environment().helpFolder, subsystem, topic);
    if (!page) {
        log(qs("没有帮助主题 " + subsystem + " " + topic));
        return;
    }
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showPage(*page);
    m_help->show();
    m_help->raise();
    log(qs("帮助：" + page->string()));
}

} // namespace corvane::shell
