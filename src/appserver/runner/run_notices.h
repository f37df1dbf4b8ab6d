#pragma once

#include "erpdb/connection.h"
#include "erpdb/job_runs.h"
#include "erpdb/server_records.h"

#include <cstdint>
#include <string>

namespace corvane::appserver {

/// What queueRunNotices did, for the server's log.
struct QueuedNotices {
    std::size_t recipients = 0;
    std::size_t messages = 0;   ///< stored for their users
    std::size_t deliveries = 0; ///< mails and short messages waiting to be sent
    /// Not notified: a periodic job failing again in a row notified at the first failure.
    bool quietStreak = false;
    /// Why nobody is notified although the request names recipients ("" = no problem).
    std::string problem;
};

/// Notifies the recipients of a run that ended, inside the transaction that records its
/// end: stores the message of each recipient who ticked it, and queues the mails and
/// short messages, addressed to the recipient's Mail and Mob or else the user's own. A
/// run that failed after a run of the same request that failed (reruns aside) notifies
/// nobody: a periodic job that keeps failing sends one notice per streak of failures,
/// and its next success notifies again. A recipient list that cannot be read notifies
/// nobody and says why in `problem`.
QueuedNotices queueRunNotices(erpdb::Connection& connection, const erpdb::JobRequest& request,
                              const erpdb::JobRun& run, const erpdb::RunEnd& end, const std::string& codePage,
                              std::int64_t now);

} // namespace corvane::appserver
