// The job monitor's calls on the application server object: a user's requests, one
// request with its runs, a rerun and a cancel. A caller sees and touches its own
// requests only; another user's request reads as missing.
#include "appserver/call_arguments.h"
#include "appserver/in_transaction.h"
#include "appserver/limits.h"
#include "appserver/report_counter.h"
#include "appserver/runner/run_input.h"

#include "erpdb/job_runs.h"
#include "schedule/next_run.h"

#include <corvane/variant_codec.h>

namespace corvane::appserver {

namespace {

// At most 500 requests are returned by ListRequests, and at most 5 upcoming dates are shown by
// RequestDetail.
constexpr std::size_t MaxListedRequests = 500;
constexpr std::size_t UpcomingShown = 5;

Variant integer(std::int64_t value)
{
    return Variant(value);
}

// A missing request and another user's request raise the same error, so a caller cannot tell
// whether someone else's number exists.
erpdb::JobRequest ownRequest(erpdb::Connection& connection, const std::string& number, const std::string& user)
{
    auto request = erpdb::jobRequest(connection, number);
    if (!request || request->userId != user)
        throw CallError("there is no request " + number);
    return *request;
}

/// The next runs of a periodic request that waits, from its next due time on, within
/// its range.
Variant upcomingRuns(const erpdb::JobRequest& request, const Variant& conditions)
{
    std::vector<Variant> dates;
    // Only a five-element array whose request is queued and has a next due time gets upcoming
    // runs; every other request gets an empty list.
    if (conditions.bounds().count() == 5 && request.status == "queued" && !request.nextRunAt.empty()) {
        // The schedule that RunAllowed and NextRunAfter read is element 3, counted from the
        // array's low bound.
        const Variant& periodic = conditions.at(conditions.lowBound() + 3);
        std::optional<std::string> due = request.nextRunAt;
        std::int64_t runs = request.runCount;
        // The run count grows with each listed date, so each date is checked against the count it
        // would run as. The loop also stops when NextRunAfter yields nothing or five dates are
        // listed.
        while (due && dates.size() < UpcomingShown && schedule::RunAllowed(periodic, *due, runs)) {
            dates.emplace_back(*due);
            due = schedule::NextRunAfter(periodic, *due);
            ++runs;
        }
    }
    return Variant::arrayOf(std::move(dates));
}

Variant runRow(const erpdb::JobRun& run)
{
    // Eleven fields in fixed order: run number, due time, state, attempts, start, end, message,
    // files, report key, the run it reruns, and the values used.
    return Variant::arrayOf({Variant(run.runNo), Variant(run.dueAt), Variant(run.state), integer(run.attempts),
                             Variant(run.startedAt), Variant(run.endedAt), Variant(run.message), Variant(run.files),
                             Variant(run.reportKey), integer(run.rerunOf), Variant(run.valuesUsed)});
}

} // namespace

Variant ReportCounter::listRequests(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 1, "the ListRequests argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    // The caller is checked after the arguments are read and before any database work.
    checkCaller(user);
    // The read uses a read-only transaction on a leased connection, and it asks for at most
    // MaxListedRequests rows.
    const auto requests = inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadOnly,
                                        [&](erpdb::Connection& c) { return erpdb::userRequests(c, user, MaxListedRequests); });
    std::vector<Variant> rows;
    rows.reserve(requests.size());
    for (const auto& r : requests) {
        // The stored condition array has five elements exactly for a periodic job.
        const bool periodic = !r.programType.empty() && std::islower(static_cast<unsigned char>(r.programType[0]));
        rows.push_back(Variant::arrayOf({Variant(r.requestNo), Variant(r.programCode), Variant(r.createdAt),
                                         integer(r.generationMode), Variant(periodic), Variant(r.status),
                                         Variant(r.nextRunAt), integer(r.runCount), Variant(r.message),
                                         Variant(r.finishedAt)}));
    }
    log("ListRequests", "ok");
    return Variant::arrayOf(std::move(rows));
}

Variant ReportCounter::requestDetail(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 2, "the RequestDetail argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    const std::string number = detail::requiredText(detail::element(list, 1), "the request number", MaxNameBytes);
    checkCaller(user);
    // The ownership check and the run list come from one transaction, so the runs belong to the
    // request that was just checked.
    auto [request, runs] = inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadOnly,
                                         [&](erpdb::Connection& c) {
                                             auto own = ownRequest(c, number, user);
                                             return std::make_pair(own, erpdb::requestRuns(c, number));
                                         });
    Variant conditions;
    try {
        // A stored array that cannot be read back is reported to the caller as a CallError with
        // the same reason.
        conditions = storedConditions(request);
    } catch (const RunRefused& error) {
        throw CallError(error.what());
    }
    const auto low = conditions.lowBound();
    std::vector<Variant> runRows;
    for (const auto& run : runs)
        runRows.push_back(runRow(run));
    log("RequestDetail", "request=" + number);
    // The reply holds conditions elements 1 and 2 counted from the low bound, then the run rows,
    // then up to five upcoming dates.
    return Variant::arrayOf({conditions.at(low + 1), conditions.at(low + 2), Variant::arrayOf(std::move(runRows)),
                             upcomingRuns(request, conditions)});
}

Variant ReportCounter::rerunRequest(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 3, "the RerunRequest argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    const std::string number = detail::requiredText(detail::element(list, 1), "the request number", MaxNameBytes);
    // Run numbers below 1 or above one billion are refused before the database is touched.
    const std::int64_t runNo = detail::integerValue(detail::element(list, 2), "the run number", 1, 1'000'000'000);
    checkCaller(user);
    const std::int64_t rerun =
        inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
            const auto request = ownRequest(c, number, user);
            // One rerun waits at a time, so that reruns never crowd out the scheduled runs.
            if (request.status == "cancelled")
                throw CallError("request " + number + " is cancelled and runs no more");
            if (erpdb::hasWaitingRerun(c, number))
                throw CallError("a rerun of request " + number + " waits to be run already");
            const auto run = erpdb::requestRun(c, number, runNo);
            if (!run)
                throw CallError("request " + number + " has no run " + std::to_string(runNo));
            // A run with no recorded values never started, and it cannot be replayed.
            if (run->valuesUsed.empty())
                throw CallError("run " + std::to_string(runNo) + " of request " + number
                                + " never started, so there are no values to run again");
            // queueRerun returns the new run's number, which is logged and returned to the caller.
            return erpdb::queueRerun(c, *run, detail::nowText());
        });
    log("RerunRequest", "request=" + number + " run=" + std::to_string(runNo) + " again as run " + std::to_string(rerun));
    // The bell rings only after inTransaction has returned, which is after the commit, so the
    // queued rerun is already stored when the bell sounds.
    m_context->jobBell().ring();
    return Variant(rerun);
}

void ReportCounter::cancelRequest(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 2, "the CancelRequest argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    const std::string number = detail::requiredText(detail::element(list, 1), "the request number", MaxNameBytes);
    checkCaller(user);
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        const auto request = ownRequest(c, number, user);
        // A false result means the request's state no longer allows a cancel. The error names the
        // status read in this same transaction. Throwing a CallError skips the commit, and because
        // it is not a DbError the connection is kept.
        if (!erpdb::cancelRequest(c, number, detail::nowText()))
            throw CallError("request " + number + " is " + request.status + " and can no longer be cancelled");
    });
}

} // namespace corvane::appserver
