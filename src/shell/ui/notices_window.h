#pragma once

#include "shell/texts/shell_texts.h"
#include "shell/ui/notice_source.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace corvane::shell {

/// The login user's completion notices ("通知"), newest first: when and what, with the
/// selected notice's text below. The notices it shows count as read: showing the window
/// marks the unread ones read. Refusals show the server's text in the status line.
class NoticesWindow : public QWidget {
    Q_OBJECT
public:
    NoticesWindow(std::shared_ptr<NoticeSource> source, ShellTexts texts = {}, QWidget* parent = nullptr);

    /// Reads the notices again and marks the unread ones it shows read.
    void refresh();

    QTreeWidget* noticeTable() const { return m_table; }
    QPlainTextEdit* bodyView() const { return m_body; }
    QLabel* statusText() const { return m_status; }

signals:
    /// Notices were marked read here.
    void noticesRead();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSelected();

    std::shared_ptr<NoticeSource> m_source;
    ShellTexts m_texts;
    std::vector<NoticeRow> m_notices;
    QTreeWidget* m_table = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace corvane::shell
