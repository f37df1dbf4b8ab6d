#pragma once

#include "shell/app/app_server_link.h"
#include "shell/ui/notice_source.h"

#include <memory>
#include <string>

namespace corvane::shell {

/// The notices of the login user on the application server (ListNotices,
/// MarkNoticesRead): the server shows nobody another user's notices.
class ServerNoticeSource : public NoticeSource {
public:
    ServerNoticeSource(std::shared_ptr<AppServerLink> link, std::string user);

    std::vector<NoticeRow> notices(bool unreadOnly) override;
    void markRead(const std::vector<std::int64_t>& ids) override;

private:
    std::shared_ptr<AppServerLink> m_link;
    std::string m_user;
};

} // namespace corvane::shell
