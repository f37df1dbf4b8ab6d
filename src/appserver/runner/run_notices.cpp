/*
 * Notifies a finished run's recipients inside the caller's transaction. It parses the recipient
 * list and skips a failure that follows an earlier failure. It builds the texts once in the
 * runner's language. For each recipient it stores the message a user sees, with a delivery row
 * already marked sent, and inserts a mail and a short-message delivery row as ticked. The notice
 * worker later claims and sends those rows. The counts returned are for the log.
 */
#include "appserver/runner/run_notices.h"

#include "appserver/notice_recipients.h"
#include "appserver/runner/notice_texts.h"

#include "erpdb/notices.h"

namespace corvane::appserver {

namespace {

/// The previous run of the request that ended, reruns aside, failed.
bool failedBefore(erpdb::Connection& connection, const erpdb::JobRun& run)
{
    // Takes the latest earlier run that is not a rerun and has finished; runs not yet done or
    // failed are ignored. Example: runs 1 failed, 2 done, 3 failing now: run 2 is found, so run 3
    // notifies.
    const erpdb::ResultSet rows =
        connection.query("SELECT state FROM job_runs WHERE request_no = $1 AND run_no < $2 AND rerun_of = 0"
                         " AND state IN ('done', 'failed') ORDER BY run_no DESC LIMIT 1",
                         {run.requestNo, run.runNo});
    // With no earlier finished run the answer is false, so a first failure always notifies.
    return !rows.empty() && rows.text(0, 0) == "failed";
}

std::string programName(erpdb::Connection& connection, const std::string& programCode, const std::string& codePage)
{
    const erpdb::ResultSet rows = connection.query(
        "SELECT name, name_cht, name_eng FROM programs WHERE program_code = $1", {programCode});
    if (rows.empty())
        return {};
    // Code page "936" takes the first name column, "950" the second, and anything else the third;
    // an empty name there falls back to the first column.
    const std::size_t column = codePage == "936" ? 0 : codePage == "950" ? 1 : 2;
    const std::string name = rows.text(0, column);
    return name.empty() ? rows.text(0, 0) : name;
}

/// The user's own mail address (column "mail") or mobile number ("mobile").
std::string userAddress(erpdb::Connection& connection, const std::string& user, const char* column)
{
    const erpdb::ResultSet rows =
        connection.query(std::string("SELECT ") + column + " FROM users WHERE user_id = $1", {user});
    return rows.empty() ? std::string() : rows.text(0, 0);
}

} // namespace

QueuedNotices queueRunNotices(erpdb::Connection& connection, const erpdb::JobRequest& request,
                              const erpdb::JobRun& run, const erpdb::RunEnd& end, const std::string& codePage,
                              std::int64_t now)
{
    QueuedNotices queued;
    std::vector<NoticeRecipient> recipients;
    try {
        recipients = parseNoticeRecipients(request.notifyXml);
    } catch (const NoticeRecipientsError& error) {
        // A list that cannot be read leaves recipients at 0 and queues nothing.
        queued.problem = error.what();
        return queued;
    }
    queued.recipients = recipients.size();
    if (recipients.empty())
        return queued;
    // Only a failing run that is not a rerun can be quieted; successes and reruns always notify.
    if (!end.succeeded && run.rerunOf == 0 && failedBefore(connection, run)) {
        queued.quietStreak = true;
        return queued;
    }

    RunOutcome outcome;
    outcome.programCode = request.programCode;
    outcome.programName = programName(connection, request.programCode, codePage);
    outcome.requestNo = run.requestNo;
    outcome.runNo = run.runNo;
    outcome.succeeded = end.succeeded;
    outcome.message = end.message;
    outcome.endedAt = end.endedAt;
    // One set of texts serves every recipient.
    const NoticeTexts texts = noticeTexts(outcome, codePage);

    for (const NoticeRecipient& r : recipients) {
        erpdb::NoticeDelivery delivery;
        delivery.requestNo = run.requestNo;
        delivery.runNo = run.runNo;
        delivery.recipient = r.id;
        // New deliveries are due at once.
        delivery.nextAttemptAt = now;
        if (r.message) {
            erpdb::Notice notice;
            notice.userId = r.id;
            notice.requestNo = run.requestNo;
            notice.runNo = run.runNo;
            notice.createdAt = end.endedAt;
            notice.title = texts.subject;
            notice.body = texts.body;
            erpdb::insertNotice(connection, notice);
            erpdb::NoticeDelivery stored = delivery;
            stored.channel = "message";
            stored.address = r.id;
            stored.subject = texts.subject;
            stored.state = "sent";
            stored.attempts = 1;
            // The message row goes straight in as sent with one attempt.
            stored.nextAttemptAt = 0;
            stored.sentAt = end.endedAt;
            erpdb::insertDelivery(connection, stored);
            ++queued.messages;
        }
        const auto queue = [&](const char* channel, std::string address, const char* column, const char* what,
                               std::string subject, std::string body) {
            erpdb::NoticeDelivery outgoing = delivery;
            outgoing.channel = channel;
            // The address from the recipient list wins; only an empty one falls back to the user's
            // own address from the users table.
            outgoing.address = address.empty() ? userAddress(connection, r.id, column) : std::move(address);
            outgoing.subject = std::move(subject);
            outgoing.body = std::move(body);
            // With no address at all, the row is still stored and counted, but already failed,
            // with the reason.
            if (outgoing.address.empty()) {
                outgoing.state = "failed";
                outgoing.lastError = "user " + r.id + " has no " + what;
            }
            erpdb::insertDelivery(connection, outgoing);
            ++queued.deliveries;
        };
        if (r.byMail)
            queue("mail", r.mail, "mail", "mail address", texts.subject, texts.body);
        if (r.shortMessage)
            queue("sms", r.mobile, "mobile", "mobile number", {}, texts.shortMessage);
    }
    return queued;
}

} // namespace corvane::appserver
