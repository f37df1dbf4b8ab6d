/*
 * Lists and acknowledges the login user's notices on the application server through AppServerLink,
 * always passing the stored user as the first argument. notices reads each row by offset from the
 * row's low bound, returns an empty list for an answer that is not an array or is empty, and turns
 * an unreadable cell into a JobSourceError. markRead sends all ids at once as one array.
 */
#include "shell/app/server_notice_source.h"

#include "shell/ui/job_source.h"

namespace corvane::shell {

ServerNoticeSource::ServerNoticeSource(std::shared_ptr<AppServerLink> link, std::string user)
    : m_link(std::move(link)), m_user(std::move(user))
{
}

std::vector<NoticeRow> ServerNoticeSource::notices(bool unreadOnly)
{
    const Variant answer = m_link->call("ListNotices", {Variant(m_user), Variant(unreadOnly)});
    std::vector<NoticeRow> notices;
    if (!answer.isArray() || answer.elementCount() == 0)
        return notices;
    try {
        for (std::int32_t i = answer.lowBound(); i <= answer.highBound(); ++i) {
            const Variant& row = answer.at(i);
            const auto cell = [&](std::int32_t index) -> const Variant& { return row.at(row.lowBound() + index); };
            NoticeRow notice;
            notice.id = cell(0).toInteger();
            notice.created = cell(1).toText();
            notice.requestNumber = cell(2).toText();
            notice.runNumber = cell(3).toInteger();
            notice.title = cell(4).toText();
            notice.body = cell(5).toText();
            notice.read = cell(6).toBool();
            notices.push_back(std::move(notice));
        }
    } catch (const std::exception& error) {
        throw JobSourceError(std::string("the server's list of notices cannot be read: ") + error.what());
    }
    return notices;
}

void ServerNoticeSource::markRead(const std::vector<std::int64_t>& ids)
{
    // Each id becomes a Variant; an empty list still makes the call, with an empty array.
    std::vector<Variant> items(ids.begin(), ids.end());
    m_link->call("MarkNoticesRead", {Variant(m_user), Variant::arrayOf(std::move(items))});
}

} // namespace corvane::shell
