/*
 * Delivers queued notices on a background thread, one at a time. A first transaction claims one
 * due delivery under a lease and, for a mail, reads its run. The send then happens outside any
 * transaction. A second transaction records it as sent, or as failed with a retry time that
 * doubles per attempt. When nothing was claimed, or the claim threw, the thread waits up to
 * pollSeconds or until wake(). After any delivery it looks again at once, and the destructor stops
 * the loop and joins the thread.
 */
#include "appserver/runner/notice_worker.h"

#include "appserver/call_arguments.h"
#include "appserver/in_transaction.h"
#include "appserver/runner/mail_sender.h"
#include "appserver/runner/notice_texts.h"
#include "appserver/runner/sms_sender.h"

#include "erpdb/job_runs.h"
#include "erpdb/notices.h"
#include "platform/text.h"

#include <ctime>

namespace corvane::appserver {

namespace {

std::int64_t epochNow()
{
    // Whole seconds since the epoch, the unit of the claim times and of retryAt.
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string describe(const erpdb::NoticeDelivery& d)
{
    return d.channel + " to " + d.address + " for request=" + d.requestNo + " run=" + std::to_string(d.runNo);
}

/// The report files attached to the mail, or, when they are too large in all (or one is
/// missing), none and the body says where they are.
MailMessage mailOf(const erpdb::NoticeDelivery& delivery, const std::optional<erpdb::JobRun>& run,
                   const NoticeSettings& settings, const std::string& codePage)
{
    MailMessage mail{delivery.address, delivery.subject, delivery.body, {}};
    // Nothing to attach when no run was read (not a mail, or no such run) or the run lists no
    // files.
    if (!run || run->files.empty())
        return mail;
    std::uintmax_t total = 0;
    bool attachable = true;
    // The run's files are one path per line; empty lines, such as after a trailing newline, are
    // skipped.
    for (const std::string& file : platform::split(run->files, '\n')) {
        if (file.empty())
            continue;
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        // A file whose size cannot be read drops every attachment, not just that one, and the body
        // then names where the files are.
        if (error) {
            attachable = false;
            break;
        }
        total += size;
        mail.attachments.emplace_back(file);
    }
    // The limit is on the sum and is exclusive: with a limit of 10000000 bytes, files of 6000000
    // and 4000000 bytes total exactly the limit and are not attached.
    if (!attachable || total >= static_cast<std::uintmax_t>(settings.attachLimitBytes)) {
        mail.attachments.clear();
        mail.body += reportPlaceText(codePage, run->files, settings.reportLinkBase, run->reportKey);
    }
    return mail;
}

} // namespace

NoticeWorker::NoticeWorker(std::shared_ptr<ServerContext> context) : m_context(std::move(context))
{
    m_thread = std::thread([this] { work(); });
}

NoticeWorker::~NoticeWorker()
{
    // Set before waking so that the loop, once its wait returns, sees it and ends; join then waits
    // for any delivery in progress.
    m_stopping = true;
    wake();
    m_thread.join();
}

void NoticeWorker::wake()
{
    {
        // Setting the flag under the mutex keeps the wait's predicate from missing a wake that
        // comes between its check and its sleep.
        const std::lock_guard lock(m_mutex);
        m_wakeUp = true;
    }
    m_woken.notify_all();
}

void NoticeWorker::work()
{
    const auto poll = std::chrono::seconds(m_context->settings().runner.pollSeconds);
    while (!m_stopping) {
        bool delivered = false;
        try {
            delivered = deliverOne();
        } catch (const std::exception& error) {
            // A database that is away for a moment: try again at the next look.
            m_context->log().write(std::string("notices: ") + error.what());
        }
        // After a delivery, sent or failed, the next one is looked for at once, so a backlog
        // drains without poll pauses.
        if (delivered)
            continue;
        std::unique_lock lock(m_mutex);
        m_woken.wait_for(lock, poll, [this] { return m_wakeUp; });
        // Cleared after waking, so one wake() causes one extra look, however many times it was
        // called.
        m_wakeUp = false;
    }
}

bool NoticeWorker::deliverOne()
{
    const NoticeSettings& settings = m_context->settings().notices;
    // Past the longest a delivery may take, a claimed delivery is another server's to try.
    const std::int64_t lease = 2 * settings.timeoutSeconds + 60;
    std::optional<erpdb::NoticeDelivery> delivery;
    std::optional<erpdb::JobRun> run;
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        delivery = erpdb::claimDelivery(c, epochNow(), epochNow() + lease);
        // Only a mail reads its run, because only a mail carries the run's report files.
        if (delivery && delivery->channel == "mail")
            run = erpdb::requestRun(c, delivery->requestNo, delivery->runNo);
    });
    // False makes work() wait for the poll interval or a wake.
    if (!delivery)
        return false;

    std::string failure;
    try {
        if (delivery->channel == "mail")
            failure = MailSender(settings).send(mailOf(*delivery, run, settings, m_context->settings().runner.codePage));
        else if (delivery->channel == "sms")
            failure = SmsSender(settings).send(delivery->address, delivery->body);
        else
            failure = "no channel named " + delivery->channel;
    } catch (const std::exception& error) {
        // A thrown sender error becomes the failure text and is recorded and retried like any
        // refusal.
        failure = error.what();
    }

    std::optional<std::int64_t> retryAt;
    // Example: retryFirstSeconds 60 and retryLimit 3 give pauses of 60, 120 and 240 seconds after
    // attempts 1 to 3; a failed attempt 4 gets no retry time and is given up. The shift is capped
    // at 20 doublings.
    if (!failure.empty() && delivery->attempts <= settings.retryLimit) {
        const int doublings = static_cast<int>(std::min<std::int64_t>(delivery->attempts - 1, 20));
        retryAt = epochNow() + (static_cast<std::int64_t>(settings.retryFirstSeconds) << doublings);
    }
    // The claim's transaction ended before sending, so the outcome is written in a new one;
    // retryAt stays empty when the delivery is given up.
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        if (failure.empty())
            erpdb::recordDeliverySent(c, *delivery, detail::nowText());
        else
            erpdb::recordDeliveryFailed(c, *delivery, failure, retryAt);
    });
    m_context->log().write("notices: " + describe(*delivery) + " (attempt " + std::to_string(delivery->attempts) + ") "
                           + (failure.empty() ? std::string("sent")
                                              : "failed: " + failure + (retryAt ? "; tried again later" : "; given up")));
    // True even for a failure: the delivery was handled, so the loop goes on without waiting.
    return true;
}

} // namespace corvane::appserver
