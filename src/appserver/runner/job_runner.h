#pragma once

#include "appserver/runner/notice_worker.h"
#include "appserver/server_context.h"

#include <corvane/variant.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvane::appserver {

/// Runs the stored jobs of a server's database: each worker claims a due run (a job
/// queued or due at its time, a periodic job's next run, a rerun, or a run a dead server
/// left), runs the program's server module in a child process within the time limit,
/// and records the outcome, the module's message, the files produced and the values
/// used; a periodic job then waits for its next run. A heartbeat keeps the leases of this
/// server's runs alive, so that other servers leave them alone until this one dies.
/// Several servers on one database never run a run twice. The recipients a request
/// names are notified of each run's end (run_notices.h), and a notice worker sends
/// their mails and short messages.
class JobRunner {
public:
    /// Starts the workers; raises std::runtime_error when the runner cannot work (no
    /// settings, no corvane-jobrun).
    explicit JobRunner(std::shared_ptr<ServerContext> context);
    /// Stops looking for runs and waits for the runs going on to end.
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    /// This runner's name in the records: host, process and a random part.
    const std::string& name() const { return m_name; }

private:
    void work();
    void heartbeat();
    /// Claims and runs one run; false when nothing was due.
    bool runOne();
    void sleepFor(std::chrono::milliseconds pause);
    /// Raises RunRefused when the job's user may no longer run it.
    void checkStillAllowed(const Variant& conditions);

    std::shared_ptr<ServerContext> m_context;
    std::filesystem::path m_program;
    std::string m_name;
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
    std::unique_ptr<NoticeWorker> m_notices;
};

} // namespace corvane::appserver
