#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::shell {

/// A completion notice stored for the login user.
struct NoticeRow {
    std::int64_t id = 0;
    std::string created; ///< "YYYY-MM-DD hh:mm:ss"
    std::string requestNumber;
    std::int64_t runNumber = 0;
    std::string title;
    std::string body;
    bool read = false;
};

/// Where the shell reads the login user's notices and marks them read. Every call may
/// raise JobSourceError (job_source.h) with the server's text.
class NoticeSource {
public:
    virtual ~NoticeSource() = default;

    /// Newest first; only the unread ones when asked.
    virtual std::vector<NoticeRow> notices(bool unreadOnly) = 0;
    virtual void markRead(const std::vector<std::int64_t>& ids) = 0;
};

} // namespace corvane::shell
