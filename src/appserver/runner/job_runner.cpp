#include "appserver/runner/job_runner.h"

#include "appserver/call_arguments.h"
#include "appserver/in_transaction.h"
#include "appserver/runner/module_process.h"
#include "appserver/runner/run_input.h"
#include "appserver/runner/run_notices.h"
#include "appserver/submission_rights.h"

#include "config/corvane_ini_s.h"
#include "config/report_files.h"
#include "erpdb/job_runs.h"
#include "schedule/next_run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <unistd.h>

namespace corvane::appserver {

namespace {

/// A run whose server died in the middle of it is run once more, never a third time.
constexpr std::int64_t MaxAttempts = 2;

std::int64_t epochNow()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string runnerName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // 128 random bits: two servers in containers of one host may share a name and a
    // process number, and the name is what lets a server renew and finish its own runs.
    std::random_device random;
    char suffix[33];
    std::snprintf(suffix, sizeof suffix, "%08x%08x%08x%08x", random(), random(), random(), random());
    return std::string(host) + ":" + std::to_string(::getpid()) + ":" + suffix;
}

std::string describe(const erpdb::JobRun& run)
{
    return "request=" + run.requestNo + " run=" + std::to_string(run.runNo);
}

/// The files of the run's report folder, one full path a line.
std::string producedFiles(const erpdb::JobRequest& request, const erpdb::JobRun& run)
{
    const config::TCorvaneIniS settings;
    const auto folder = config::reportFolder(settings.ReportsFolder, request.companyId, request.userId, run.reportKey);
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(*folder, error))
        return {};
    std::vector<std::string> files;
    // Links are no report of this run: a link planted in the folder would otherwise be
    // mailed as an attachment.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error))
        if (!entry.is_symlink(error) && entry.is_regular_file(error))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files)
        text += (text.empty() ? "" : "\n") + file;
    return text;
}

/// The run's message for its record: the module's own, and why the run failed when the
/// module did not say it itself.
std::string runMessage(const ModuleRunResult& result)
{
    if (result.outcome == ModuleRunResult::Outcome::Ran)
        return result.message;
    if (result.message.empty())
        return result.error;
    if (result.error.empty() || result.message.find(result.error) != std::string::npos)
        return result.message;
    return result.error + "; " + result.message;
}

/// A periodic run that fell due while no server ran (its server was down, or the runs
/// before took long) runs once, for the latest occurrence it missed: a daily list of
/// yesterday after a week's standstill lists the day before today, not a week ago.
/// Its record is moved to that occurrence.
void catchUp(const Variant& conditions, erpdb::JobRun& run, const erpdb::JobRequest& request)
{
    if (run.rerunOf != 0 || conditions.bounds().count() != 5)
        return;
    const Variant& periodic = conditions.at(conditions.lowBound() + 3);
    const std::string now = detail::nowText();
    const auto next = schedule::NextRunAfter(periodic, run.dueAt);
    if (!next || *next > now)
        return;
    const auto latest = schedule::NextDueAfterRun(periodic, run.dueAt, now, request.runCount);
    if (!latest || *latest == run.dueAt)
        return;
    run.dueAt = *latest;
}

/// Queues the notices of a run's end. Only a database failure undoes the record of the
/// run (it is tried again); any other failure leaves the run recorded and says why.
QueuedNotices notifyOf(erpdb::Connection& connection, const erpdb::JobRequest& request, const erpdb::JobRun& run,
                       const erpdb::RunEnd& end, const std::string& codePage)
{
    try {
        return queueRunNotices(connection, request, run, end, codePage, epochNow());
    } catch (const erpdb::DbError&) {
        throw;
    } catch (const std::exception& error) {
        QueuedNotices failed;
        failed.problem = error.what();
        return failed;
    }
}

} // namespace

void JobRunner::checkStillAllowed(const Variant& conditions)
{
    // Each run is made under the rights of the user who submitted the job, as they stand
    // now: a user deactivated since, or whose rights or data scope no longer cover the
    // job, has it refused run by run.
    try {
        const JobConditions job = readJobConditions(conditions);
        inTransaction(m_context->pool().acquire(job.dbName), erpdb::TransactionKind::ReadOnly,
                      [&](erpdb::Connection& c) { checkSubmission(c, job, conditions); });
    } catch (const erpdb::DbError&) {
        throw;
    } catch (const std::exception& error) {
        throw RunRefused(std::string("the job may no longer run: ") + error.what());
    }
}

JobRunner::JobRunner(std::shared_ptr<ServerContext> context)
    : m_context(std::move(context)), m_name(runnerName())
{
    const RunnerSettings& settings = m_context->settings().runner;
    if (!settings.program.empty()) {
        m_program = settings.program;
    } else if (const auto found = defaultJobRunProgram()) {
        m_program = *found;
    }
    std::error_code error;
    if (m_program.empty() || !std::filesystem::is_regular_file(m_program, error))
        throw std::runtime_error("the job runner's helper corvane-jobrun was not found"
                                 + (m_program.empty() ? std::string() : " at " + m_program.string())
                                 + "; set [Job Runner] Program");
    m_notices = std::make_unique<NoticeWorker>(m_context);
    for (int i = 0; i < settings.workers; ++i)
        m_threads.emplace_back([this] { work(); });
    m_threads.emplace_back([this] { heartbeat(); });
    m_context->log().write("job runner " + m_name + " started with " + std::to_string(settings.workers)
                           + " worker(s)");
}

JobRunner::~JobRunner()
{
    m_stopping = true;
    m_context->jobBell().ring();
    for (auto& thread : m_threads)
        thread.join();
    m_notices.reset();
    m_context->log().write("job runner " + m_name + " stopped");
}

void JobRunner::sleepFor(std::chrono::milliseconds pause)
{
    auto& bell = m_context->jobBell();
    const auto seen = bell.rings();
    if (!m_stopping)
        bell.waitAfter(seen, pause);
}

void JobRunner::work()
{
    const auto poll = std::chrono::seconds(m_context->settings().runner.pollSeconds);
    while (!m_stopping) {
        const auto seen = m_context->jobBell().rings();
        bool ran = false;
        try {
            ran = runOne();
        } catch (const std::exception& error) {
            // A database that is away for a moment: try again at the next look.
            m_context->log().write(std::string("job runner: ") + error.what());
        }
        if (!ran && !m_stopping)
            m_context->jobBell().waitAfter(seen, poll);
    }
}

void JobRunner::heartbeat()
{
    const int lease = m_context->settings().runner.leaseSeconds;
    const auto beat = std::chrono::milliseconds(lease * 1000 / 3);
    while (!m_stopping) {
        try {
            inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite,
                          [&](erpdb::Connection& c) { erpdb::renewLeases(c, m_name, epochNow() + lease); });
        } catch (const std::exception& error) {
            m_context->log().write(std::string("job runner heartbeat: ") + error.what());
        }
        sleepFor(beat);
    }
}

bool JobRunner::runOne()
{
    const RunnerSettings& settings = m_context->settings().runner;
    std::optional<erpdb::ClaimedRun> claimed;
    std::optional<erpdb::JobRequest> request;
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        claimed = erpdb::claimRun(c, detail::nowText(), epochNow(), m_name, epochNow() + settings.leaseSeconds,
                                  MaxAttempts);
        if (claimed)
            request = erpdb::jobRequest(c, claimed->run.requestNo);
    });
    if (!claimed)
        return false;
    erpdb::JobRun& run = claimed->run;

    erpdb::RunEnd end;
    std::optional<Variant> conditions;
    if (!request) {
        end.message = "the request of this run no longer exists";
    } else if (claimed->kind == erpdb::ClaimedRun::Kind::GiveUp) {
        end.message = "the server running this run stopped before it ended, twice; it is not run again";
    } else {
        m_context->log().write("job runner: " + describe(run) + " starts (attempt " + std::to_string(run.attempts)
                               + ")");
        try {
            conditions = storedConditions(*request);
            checkStillAllowed(*conditions);
            catchUp(*conditions, run, *request);
            std::vector<std::string> folders;
            config::TCorvaneIniS().copyPackageFoldersTo(folders);
            const RunInput input = prepareRun(*request, run, settings, folders);
            inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite,
                          [&](erpdb::Connection& c) { erpdb::recordValuesUsed(c, run, input.valuesUsed); });
            const ModuleRunResult result = runModuleInChild(m_program, input.moduleFile, input.runArray,
                                                            std::chrono::seconds(settings.timeLimitSeconds));
            end.succeeded = result.outcome == ModuleRunResult::Outcome::Ran;
            end.message = runMessage(result);
            end.files = producedFiles(*request, run);
        } catch (const std::exception& error) {
            end.message = error.what();
        }
    }

    end.endedAt = detail::nowText();
    // A periodic request waits for its next run unless its range has ended; a rerun
    // leaves the schedule alone.
    if (request && run.rerunOf == 0) {
        try {
            if (!conditions)
                conditions = storedConditions(*request);
            if (conditions->bounds().count() == 5) {
                const Variant& periodic = conditions->at(conditions->lowBound() + 3);
                end.nextRunAt =
                    schedule::NextDueAfterRun(periodic, run.dueAt, end.endedAt, request->runCount + 1).value_or("");
            }
        } catch (const std::exception& error) {
            end.message += (end.message.empty() ? "" : "; ") + std::string("no next run: ") + error.what();
        }
    }

    // A run that ended is recorded even when the database is away for a moment: the
    // heartbeat would otherwise keep it "running" under this server for good.
    // Its notices are queued with it, so that a run recorded has its notices too.
    bool recorded = false;
    QueuedNotices notices;
    for (int attempt = 1;; ++attempt) {
        try {
            recorded = inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite,
                                     [&](erpdb::Connection& c) {
                                         if (!erpdb::finishRun(c, run, m_name, end))
                                             return false;
                                         if (request)
                                             notices = notifyOf(c, *request, run, end, settings.codePage);
                                         return true;
                                     });
            break;
        } catch (const std::exception& error) {
            m_context->log().write("job runner: " + describe(run) + " cannot be recorded yet: " + error.what());
            if (attempt == 5)
                throw;
            std::this_thread::sleep_for(std::chrono::seconds(attempt));
        }
    }
    m_context->log().write("job runner: " + describe(run) + (end.succeeded ? " done" : " failed")
                           + (recorded ? "" : " (taken over by another server; not recorded)")
                           + (end.nextRunAt.empty() ? "" : ", next run " + end.nextRunAt) + ": " + end.message);
    if (!notices.problem.empty())
        m_context->log().write("job runner: " + describe(run) + " notifies nobody: " + notices.problem);
    else if (notices.quietStreak)
        m_context->log().write("job runner: " + describe(run) + " failed again in a row; its recipients were told at"
                               " the first failure");
    else if (notices.messages + notices.deliveries > 0)
        m_context->log().write("job runner: " + describe(run) + " notifies " + std::to_string(notices.recipients)
                               + " recipient(s): " + std::to_string(notices.messages) + " message(s) stored, "
                               + std::to_string(notices.deliveries) + " mail(s) and short message(s) to send");
    if (notices.deliveries > 0)
        m_notices->wake();
    return true;
}

} // namespace corvane::appserver
