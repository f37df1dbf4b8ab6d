#pragma once

// The job runner's records: claiming a due run so that no two servers run it, keeping
// the claim alive, recording how it ended, and what the job monitor reads and changes.
// Times are local "YYYY-MM-DD HH:MM:SS" texts, leases seconds since 1970.

#include "erpdb/connection.h"
#include "erpdb/server_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

/// A run as job_runs holds it.
struct JobRun {
    std::string requestNo;
    std::int64_t runNo = 0;
    std::string dueAt;
    std::string state; ///< queued, running, done, failed
    std::int64_t attempts = 0;
    std::string runner;
    std::string startedAt;
    std::string endedAt;
    std::string reportKey;
    std::string valuesUsed; ///< the condition values the run used, Variant text form
    std::string message;
    std::string files; ///< the files it produced, one full path a line
    std::int64_t rerunOf = 0;
};

/// A run this server has claimed.
struct ClaimedRun {
    enum class Kind {
        Run,    ///< run it
        GiveUp, ///< a run that a dying server left twice: record it as failed, do not run it
    };
    Kind kind = Kind::Run;
    JobRun run;
};

/// The report key of a run: the request number's first eight characters and the run
/// number in four digits (the first run's key is the one the request was stored with).
std::string runReportKey(std::string_view requestNo, std::int64_t runNo);

/// Claims one run for `runner`, inside the caller's write transaction, in this order: a
/// run whose server's lease ran out (again, at most `maxAttempts` times in all, else
/// GiveUp), a rerun waiting, a request whose next run is due at `now`. The claimed run is
/// "running" under this runner's lease until `leaseUntil`; a claimed request is "running"
/// too. On PostgreSQL rows that another server is claiming are skipped, not waited for;
/// SQLite serialises the writers.
std::optional<ClaimedRun> claimRun(Connection& connection, std::string_view now, std::int64_t nowEpoch,
                                   std::string_view runner, std::int64_t leaseUntil, std::int64_t maxAttempts);

/// Moves the leases of every run `runner` is running to `leaseUntil`; returns how many.
std::int64_t renewLeases(Connection& connection, std::string_view runner, std::int64_t leaseUntil);

/// Keeps the values a run uses and the occurrence it runs for (its due time, which a
/// catch-up moves), before it starts.
void recordValuesUsed(Connection& connection, const JobRun& run, std::string_view valuesUsed);

/// How a run ended, and what comes next for its request.
struct RunEnd {
    bool succeeded = false;
    std::string message;
    std::string files;
    std::string endedAt;
    /// When the request runs next (periodic requests that go on), else "": the request
    /// then ends as done or failed with this run.
    std::string nextRunAt;
};

/// Records the end of a run that `runner` still holds; false when it no longer does (its
/// lease ran out and another server took it over). A rerun leaves its request's schedule
/// alone; a cancelled request stays cancelled.
bool finishRun(Connection& connection, const JobRun& run, std::string_view runner, const RunEnd& end);

/// The runs of a request, in run order.
std::vector<JobRun> requestRuns(Connection& connection, std::string_view requestNo);
std::optional<JobRun> requestRun(Connection& connection, std::string_view requestNo, std::int64_t runNo);

/// True while a rerun of the request waits to be run.
bool hasWaitingRerun(Connection& connection, std::string_view requestNo);

/// Queues a rerun of a run with the values it used; returns its run number.
std::int64_t queueRerun(Connection& connection, const JobRun& original, std::string_view now);

/// Cancels a request the runner has not ended, and its waiting reruns: no further run
/// starts (one running now still ends and is recorded). False when it has ended already
/// or is a registration of a run made on a workstation.
bool cancelRequest(Connection& connection, std::string_view requestNo, std::string_view now);

} // namespace corvane::erpdb
