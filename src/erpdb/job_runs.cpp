/*
 * Stores and hands out job runs in job_runs and keeps their requests in job_requests in step.
 * claimRun picks work in three tiers inside the caller's transaction and leaves the row 'running'
 * under a runner name and a lease. renewLeases pushes that lease forward while the work goes on,
 * and finishRun closes the run only if the same runner still holds it. queueRerun adds 'queued'
 * rows that claimRun's second tier later takes, and cancelRequest stops a request and deletes such
 * rows. The writers that touch several rows or take MAX(run_no) + 1 refuse to run outside a
 * transaction.
 */
#include "erpdb/job_runs.h"

#include "erpdb/statement_parts.h"

#include <cstdio>

namespace corvane::erpdb {

using detail::skipLocked;
using detail::text;

namespace {

// The column order here fixes the indexes readRun reads, 0 to 12; adding a column means changing
// both.
constexpr const char* RunColumns = "request_no, run_no, due_at, state, attempts, runner, started_at, ended_at,"
                                   " report_key, values_used, message, files, rerun_of";

// Builds a JobRun from one row selected with RunColumns; runNo, attempts and rerunOf go through
// std::stoll, which throws if their text is not a number.
JobRun readRun(const ResultSet& rows, std::size_t row)
{
    JobRun r;
    r.requestNo = rows.text(row, 0);
    r.runNo = std::stoll(rows.text(row, 1));
    r.dueAt = rows.text(row, 2);
    r.state = rows.text(row, 3);
    r.attempts = std::stoll(rows.text(row, 4));
    r.runner = rows.text(row, 5);
    r.startedAt = rows.text(row, 6);
    r.endedAt = rows.text(row, 7);
    r.reportKey = rows.text(row, 8);
    r.valuesUsed = rows.text(row, 9);
    r.message = rows.text(row, 10);
    r.files = rows.text(row, 11);
    r.rerunOf = std::stoll(rows.text(row, 12));
    return r;
}

// Reads one run by its key (request number, run number) and returns nullopt when no row matches.
// claimRun dereferences the result right after updating that same row in the same transaction, so
// the row is there.
std::optional<JobRun> runByKey(Connection& connection, std::string_view requestNo, std::int64_t runNo)
{
    const ResultSet rows =
        connection.query(std::string("SELECT ") + RunColumns + " FROM job_runs WHERE request_no = $1 AND run_no = $2",
                         {text(requestNo), runNo});
    if (rows.empty())
        return std::nullopt;
    return readRun(rows, 0);
}

// Throws DbError naming `what` unless the connection has an open transaction; the writers below
// call it first so that their several statements stand or fall together.
void requireTransaction(const Connection& connection, const char* what)
{
    if (!connection.inTransaction())
        throw DbError(std::string(what) + " runs only inside a transaction");
}

} // namespace

// Example: request "AB12CD34EF" and run 3 give "AB12CD340003". A request number shorter than eight
// characters is used whole, and run numbers above 9999 take more than four digits, so run 12345
// ends in "12345".
std::string runReportKey(std::string_view requestNo, std::int64_t runNo)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(runNo));
    return std::string(requestNo.substr(0, 8)) + digits;
}

// Each tier selects at most one row, updates it and returns; the next tier is tried only when the
// previous query found nothing.
std::optional<ClaimedRun> claimRun(Connection& connection, std::string_view now, std::int64_t nowEpoch,
                                   std::string_view runner, std::int64_t leaseUntil, std::int64_t maxAttempts)
{
    requireTransaction(connection, "claiming a run");

    // A run whose server stopped renewing its lease: that server died in the middle of it.
    ResultSet rows = connection.query("SELECT request_no, run_no, attempts FROM job_runs"
                                      " WHERE state = 'running' AND lease_until < $1"
                                      " ORDER BY lease_until, request_no, run_no LIMIT 1"
                                          + skipLocked(connection),
                                      {nowEpoch});
    // again is false once attempts has reached maxAttempts. With maxAttempts 3 and attempts 3, the
    // row is still taken over under this runner and lease, but attempts and started_at stay as
    // they were and the caller gets GiveUp. With again true, $5 = 1 adds one attempt and restarts
    // started_at at now.
    if (!rows.empty()) {
        const std::string requestNo = rows.text(0, 0);
        const std::int64_t runNo = std::stoll(rows.text(0, 1));
        const bool again = std::stoll(rows.text(0, 2)) < maxAttempts;
        connection.execute("UPDATE job_runs SET runner = $3, lease_until = $4, attempts = attempts + $5,"
                           " started_at = CASE WHEN $5 = 1 THEN $6 ELSE started_at END"
                           " WHERE request_no = $1 AND run_no = $2",
                           {requestNo, runNo, text(runner), leaseUntil, static_cast<std::int64_t>(again ? 1 : 0),
                            text(now)});
        // Re-reading the row returns the values just written, such as the new attempts and runner.
        return ClaimedRun{again ? ClaimedRun::Kind::Run : ClaimedRun::Kind::GiveUp,
                          *runByKey(connection, requestNo, runNo)};
    }

    // A rerun the user asked for.
    rows = connection.query("SELECT request_no, run_no FROM job_runs WHERE state = 'queued'"
                            " ORDER BY due_at, request_no, run_no LIMIT 1"
                                + skipLocked(connection));
    if (!rows.empty()) {
        const std::string requestNo = rows.text(0, 0);
        const std::int64_t runNo = std::stoll(rows.text(0, 1));
        // A queued rerun starts its attempt count at 1; its due_at, values_used and rerun_of stay
        // as queueRerun wrote them.
        connection.execute("UPDATE job_runs SET state = 'running', runner = $3, lease_until = $4, attempts = 1,"
                           " started_at = $5 WHERE request_no = $1 AND run_no = $2",
                           {requestNo, runNo, text(runner), leaseUntil, text(now)});
        return ClaimedRun{ClaimedRun::Kind::Run, *runByKey(connection, requestNo, runNo)};
    }

    // The request whose run fell due first.
    rows = connection.query("SELECT request_no, next_run_at FROM job_requests"
                            " WHERE status = 'queued' AND next_run_at <> '' AND next_run_at <= $1"
                            " ORDER BY next_run_at, request_no LIMIT 1"
                                + skipLocked(connection),
                            {text(now)});
    // Nothing is due: the caller gets nullopt, and none of the three tiers has changed a row.
    if (rows.empty())
        return std::nullopt;
    JobRun run;
    run.requestNo = rows.text(0, 0);
    run.dueAt = rows.text(0, 1);
    // The new run number follows the highest one the request has, counting reruns, or is 1 for its
    // first run; this keeps numbers unique per request.
    run.runNo = std::stoll(connection.query("SELECT COALESCE(MAX(run_no), 0) + 1 FROM job_runs WHERE request_no = $1",
                                            {run.requestNo})
                               .text(0, 0));
    run.state = "running";
    run.attempts = 1;
    run.runner = runner;
    run.startedAt = now;
    run.reportKey = runReportKey(run.requestNo, run.runNo);
    connection.execute("INSERT INTO job_runs (request_no, run_no, due_at, state, attempts, runner, lease_until,"
                       " started_at, report_key) VALUES ($1, $2, $3, 'running', 1, $4, $5, $6, $7)",
                       {run.requestNo, run.runNo, run.dueAt, text(runner), leaseUntil, text(now), run.reportKey});
    // Marking the request 'running' takes it out of this tier's status = 'queued' filter. It is
    // not claimed again until finishRun sets it back to 'queued' with a next run time.
    connection.execute("UPDATE job_requests SET status = 'running', updated_at = $2 WHERE request_no = $1",
                       {run.requestNo, text(now)});
    return ClaimedRun{ClaimedRun::Kind::Run, std::move(run)};
}

// Returns the number of rows the UPDATE changed. 0 means this runner holds no running run, for
// instance after another server took its runs over.
std::int64_t renewLeases(Connection& connection, std::string_view runner, std::int64_t leaseUntil)
{
    return connection.execute("UPDATE job_runs SET lease_until = $2 WHERE runner = $1 AND state = 'running'",
                              {text(runner), leaseUntil});
}

void recordValuesUsed(Connection& connection, const JobRun& run, std::string_view valuesUsed)
{
    // due_at is rewritten from run.dueAt, so a caller that moved the occurrence must set it on the
    // JobRun before calling.
    connection.execute("UPDATE job_runs SET values_used = $3, due_at = $4 WHERE request_no = $1 AND run_no = $2",
                       {run.requestNo, run.runNo, text(valuesUsed), run.dueAt});
}

bool finishRun(Connection& connection, const JobRun& run, std::string_view runner, const RunEnd& end)
{
    requireTransaction(connection, "finishing a run");
    // The runner and state conditions make this change nothing when the run was taken over or has
    // already ended; lease_until 0 clears the lease.
    const std::int64_t changed =
        connection.execute("UPDATE job_runs SET state = $4, ended_at = $5, message = $6, files = $7, lease_until = 0"
                           " WHERE request_no = $1 AND run_no = $2 AND runner = $3 AND state = 'running'",
                           {run.requestNo, run.runNo, text(runner), text(end.succeeded ? "done" : "failed"),
                            end.endedAt, end.message, end.files});
    if (changed == 0)
        return false;
    // A rerun (rerunOf set) touches only updated_at and leaves the request's run_count, status and
    // next_run_at as they are.
    if (run.rerunOf != 0) {
        connection.execute("UPDATE job_requests SET updated_at = $2 WHERE request_no = $1",
                           {run.requestNo, end.endedAt});
        return true;
    }
    // A next run time wins over the outcome. A failed run of a periodic request that goes on still
    // leaves the request 'queued', and its next_run_at makes claimRun's third tier pick it up
    // again.
    const std::string status = !end.nextRunAt.empty() ? "queued" : end.succeeded ? "done" : "failed";
    // A request cancelled while it ran keeps its state and runs no more.
    connection.execute("UPDATE job_requests SET run_count = run_count + 1, message = $2, finished_at = $3,"
                       " updated_at = $3,"
                       " status = CASE WHEN status = 'cancelled' THEN status ELSE $4 END,"
                       " next_run_at = CASE WHEN status = 'cancelled' THEN '' ELSE $5 END"
                       " WHERE request_no = $1",
                       {run.requestNo, end.message, end.endedAt, status, end.nextRunAt});
    return true;
}

std::vector<JobRun> requestRuns(Connection& connection, std::string_view requestNo)
{
    const ResultSet rows = connection.query(
        std::string("SELECT ") + RunColumns + " FROM job_runs WHERE request_no = $1 ORDER BY run_no", {text(requestNo)});
    std::vector<JobRun> runs;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        runs.push_back(readRun(rows, i));
    return runs;
}

std::optional<JobRun> requestRun(Connection& connection, std::string_view requestNo, std::int64_t runNo)
{
    return runByKey(connection, requestNo, runNo);
}

// True when any 'queued' run row exists for the request; queueRerun is the only writer here of
// that state.
bool hasWaitingRerun(Connection& connection, std::string_view requestNo)
{
    return !connection.query("SELECT 1 FROM job_runs WHERE request_no = $1 AND state = 'queued'", {text(requestNo)})
                .empty();
}

std::int64_t queueRerun(Connection& connection, const JobRun& original, std::string_view now)
{
    requireTransaction(connection, "queueing a rerun");
    // The rerun takes the next run number, is due now, and gets its own report key and the
    // original's values_used. rerun_of holds the original run number, which makes finishRun leave
    // the request's schedule alone. Example: with runs 1 and 2 present, a rerun of run 1 becomes
    // run 3 with rerun_of 1.
    const std::int64_t runNo = std::stoll(
        connection.query("SELECT COALESCE(MAX(run_no), 0) + 1 FROM job_runs WHERE request_no = $1", {original.requestNo})
            .text(0, 0));
    connection.execute("INSERT INTO job_runs (request_no, run_no, due_at, state, report_key, values_used, rerun_of)"
                       " VALUES ($1, $2, $3, 'queued', $4, $5, $6)",
                       {original.requestNo, runNo, text(now), runReportKey(original.requestNo, runNo),
                        original.valuesUsed, original.runNo});
    return runNo;
}

bool cancelRequest(Connection& connection, std::string_view requestNo, std::string_view now)
{
    requireTransaction(connection, "cancelling a request");
    // Only a request still 'queued' or 'running' changes. Zero changed rows (an unknown number, or
    // a request already done, failed or cancelled) returns false and deletes nothing.
    const std::int64_t changed =
        connection.execute("UPDATE job_requests SET status = 'cancelled', next_run_at = '', updated_at = $2"
                           " WHERE request_no = $1 AND status IN ('queued', 'running')",
                           {text(requestNo), text(now)});
    if (changed == 0)
        return false;
    // Waiting reruns are deleted. A run already 'running' is left to finish, and finishRun then
    // keeps the request cancelled.
    connection.execute("DELETE FROM job_runs WHERE request_no = $1 AND state = 'queued'", {text(requestNo)});
    return true;
}

} // namespace corvane::erpdb
