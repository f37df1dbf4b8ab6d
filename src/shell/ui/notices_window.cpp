/*
 * Shows the notices from a NoticeSource in a list, with the current notice's body below it. Each
 * show of the window runs refresh(). refresh() reloads every notice, bolds the unread titles, then
 * marks those read at the server and emits noticesRead. m_notices holds the notices in the same
 * order as the list's rows, which showSelected() relies on to find the body by row index.
 */
#include "shell/ui/notices_window.h"

#include "shell/ui/job_source.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::shell {

namespace {

QString qs(const std::string& text)
{
    // Treats the bytes as UTF-8.
    return QString::fromStdString(text);
}

} // namespace

NoticesWindow::NoticesWindow(std::shared_ptr<NoticeSource> source, ShellTexts texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source)), m_texts(std::move(texts))
{
    setObjectName("noticesWindow");
    setWindowTitle(m_texts.text("NoticesTitle", "通知"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_table = new QTreeWidget(splitter);
    m_table->setObjectName("notices");
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels({m_texts.text("NoticeTime", "时间"), m_texts.text("NoticeRequest", "作业号"),
                              m_texts.text("NoticeTitle", "通知")});
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->header()->setStretchLastSection(true);
    m_body = new QPlainTextEdit(splitter);
    m_body->setObjectName("noticeBody");
    m_body->setReadOnly(true);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    auto* refresh = new QPushButton(m_texts.text("Refresh", "刷新(&R)"), this);
    refresh->setObjectName("refresh");
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(refresh);
    layout->addLayout(bottom);
    connect(refresh, &QPushButton::clicked, this, [this] { this->refresh(); });
    connect(m_table, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    resize(640, 420);
}

void NoticesWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // So opening the window again reloads the notices and marks the new ones read.
    refresh();
}

void NoticesWindow::refresh()
{
    try {
        m_notices = m_source->notices(false);
    } catch (const JobSourceError& error) {
        m_status->setText(qs(error.what()));
        return;
    }
    // Clearing first keeps table rows and m_notices in step, row i being m_notices[i].
    m_table->clear();
    std::vector<std::int64_t> unread;
    for (const NoticeRow& notice : m_notices) {
        auto* item = new QTreeWidgetItem(m_table, {qs(notice.created), qs(notice.requestNumber), qs(notice.title)});
        if (!notice.read) {
            QFont bold = item->font(2);
            bold.setBold(true);
            item->setFont(2, bold);
            unread.push_back(notice.id);
        }
    }
    if (m_table->topLevelItemCount() > 0)
        m_table->setCurrentItem(m_table->topLevelItem(0));
    // Counts are taken before marking, e.g. "共 5 条通知，2 条新通知".
    m_status->setText(
        m_texts.text("NoticesCount", "共 %1 条通知，%2 条新通知").arg(m_notices.size()).arg(unread.size()));
    if (unread.empty())
        return;
    try {
        // If marking fails, the server's text replaces the count and no signal is sent; the same
        // notices are tried again on the next refresh.
        m_source->markRead(unread);
        emit noticesRead();
    } catch (const JobSourceError& error) {
        m_status->setText(qs(error.what()));
    }
}

void NoticesWindow::showSelected()
{
    const int row = m_table->indexOfTopLevelItem(m_table->currentItem());
    // The range check also covers no current item, where the row is -1, leaving the body empty.
    m_body->setPlainText(row >= 0 && row < static_cast<int>(m_notices.size()) ? qs(m_notices[row].body) : QString());
}

} // namespace corvane::shell
