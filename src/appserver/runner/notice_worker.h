#pragma once

#include "appserver/server_context.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane::appserver {

/// Sends the mails and short messages of the runs that ended, on a thread of its own:
/// claims one due delivery at a time (several servers on one database never send one
/// twice), sends it, and records it as sent, or as failed with the reason, to be tried
/// again after a pause that doubles each time, until [Notices] RetryLimit retries are
/// spent. A mail carries the run's report files when they are smaller than
/// AttachLimitBytes in all, else it says where they are.
class NoticeWorker {
public:
    explicit NoticeWorker(std::shared_ptr<ServerContext> context);
    /// Stops after the delivery going on.
    ~NoticeWorker();
    NoticeWorker(const NoticeWorker&) = delete;
    NoticeWorker& operator=(const NoticeWorker&) = delete;

    /// Looks for deliveries at once (a run has just queued some).
    void wake();

private:
    void work();
    /// Claims and sends one delivery; false when none was due.
    bool deliverOne();

    std::shared_ptr<ServerContext> m_context;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakeUp = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace corvane::appserver
