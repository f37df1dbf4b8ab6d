/*
 * Stores user notices and outgoing notice deliveries and reads them back. Notices get their ids
 * from incrementCounter and are marked read per user. Deliveries are keyed by request, run,
 * recipient and channel. A worker takes one with claimDelivery, tries to send it, then calls
 * recordDeliverySent or recordDeliveryFailed. The claim works as a lease: it pushes
 * next_attempt_at to the lease end, so a delivery whose sender vanishes becomes due again once
 * that time passes.
 */
#include "erpdb/notices.h"

#include "erpdb/statement_parts.h"

#include "erpdb/server_records.h"

namespace corvane::erpdb {

using detail::text;

namespace {

// readNotice reads columns by these positions; insertNotice binds its seven values to the first
// seven columns and writes '' for read_at.
constexpr const char* NoticeColumns = "notice_id, user_id, request_no, run_no, created_at, title, body, read_at";
constexpr const char* DeliveryColumns = "request_no, run_no, recipient, channel, address, subject, body, state,"
                                        " attempts, next_attempt_at, last_error, sent_at";

// notice_id and run_no go through std::stoll and throw on non-numeric text.
Notice readNotice(const ResultSet& rows, std::size_t row)
{
    Notice n;
    n.id = std::stoll(rows.text(row, 0));
    n.userId = rows.text(row, 1);
    n.requestNo = rows.text(row, 2);
    n.runNo = std::stoll(rows.text(row, 3));
    n.createdAt = rows.text(row, 4);
    n.title = rows.text(row, 5);
    n.body = rows.text(row, 6);
    n.readAt = rows.text(row, 7);
    return n;
}

// Column indexes follow DeliveryColumns; attempts and next_attempt_at are parsed as integers with
// std::stoll.
NoticeDelivery readDelivery(const ResultSet& rows, std::size_t row)
{
    NoticeDelivery d;
    d.requestNo = rows.text(row, 0);
    d.runNo = std::stoll(rows.text(row, 1));
    d.recipient = rows.text(row, 2);
    d.channel = rows.text(row, 3);
    d.address = rows.text(row, 4);
    d.subject = rows.text(row, 5);
    d.body = rows.text(row, 6);
    d.state = rows.text(row, 7);
    d.attempts = std::stoll(rows.text(row, 8));
    d.nextAttemptAt = std::stoll(rows.text(row, 9));
    d.lastError = rows.text(row, 10);
    d.sentAt = rows.text(row, 11);
    return d;
}

// Appended to each UPDATE on one delivery. Callers pass the four key values as $1 to $4 in this
// order and their own values from $5 on.
constexpr const char* DeliveryKey = " WHERE request_no = $1 AND run_no = $2 AND recipient = $3 AND channel = $4";

} // namespace

// Refuses to run outside a transaction, then takes the next id with incrementCounter("notice") and
// stores the row as unread.
std::int64_t insertNotice(Connection& connection, const Notice& notice)
{
    if (!connection.inTransaction())
        throw DbError("storing a notice runs only inside a transaction");
    const std::int64_t id = incrementCounter(connection, "notice");
    connection.execute(std::string("INSERT INTO notices (") + NoticeColumns
                           + ") VALUES ($1, $2, $3, $4, $5, $6, $7, '')",
                       {id, notice.userId, notice.requestNo, notice.runNo, notice.createdAt, notice.title,
                        notice.body});
    return id;
}

std::vector<Notice> userNotices(Connection& connection, std::string_view user, bool unreadOnly, std::size_t limit)
{
    // With unreadOnly, only rows whose read_at is '' are kept. Rows come highest notice_id first,
    // at most `limit` of them.
    const ResultSet rows = connection.query(std::string("SELECT ") + NoticeColumns + " FROM notices WHERE user_id = $1"
                                                + (unreadOnly ? " AND read_at = ''" : "")
                                                + " ORDER BY notice_id DESC LIMIT $2",
                                            {text(user), static_cast<std::int64_t>(limit)});
    std::vector<Notice> notices;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        notices.push_back(readNotice(rows, i));
    return notices;
}

std::int64_t markNoticesRead(Connection& connection, std::string_view user, const std::vector<std::int64_t>& ids,
                             std::string_view now)
{
    // One UPDATE runs per id. Ids of other users or notices already read count 0, and an id listed
    // twice counts once because the second pass finds read_at set. An empty list returns 0 without
    // a query.
    std::int64_t marked = 0;
    for (const std::int64_t id : ids)
        marked += connection.execute(
            "UPDATE notices SET read_at = $3 WHERE notice_id = $1 AND user_id = $2 AND read_at = ''",
            {id, text(user), text(now)});
    return marked;
}

void insertDelivery(Connection& connection, const NoticeDelivery& d)
{
    connection.execute(std::string("INSERT INTO notice_deliveries (") + DeliveryColumns
                           + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)",
                       {d.requestNo, d.runNo, d.recipient, d.channel, d.address, d.subject, d.body, d.state,
                        d.attempts, d.nextAttemptAt, d.lastError, d.sentAt});
}

// Throws DbError outside a transaction, since the select and the update below must hold as one
// claim.
std::optional<NoticeDelivery> claimDelivery(Connection& connection, std::int64_t now, std::int64_t leaseUntil)
{
    if (!connection.inTransaction())
        throw DbError("claiming a delivery runs only inside a transaction");
    // SQLite's write transaction already holds the whole database.
    const ResultSet rows = connection.query(
        std::string("SELECT ") + DeliveryColumns
            + " FROM notice_deliveries WHERE state = 'pending' AND next_attempt_at <= $1"
              " ORDER BY next_attempt_at, request_no, run_no, recipient, channel LIMIT 1"
            + detail::skipLocked(connection),
        {now});
    if (rows.empty())
        return std::nullopt;
    NoticeDelivery delivery = readDelivery(rows, 0);
    // The row stays 'pending', but its next attempt moves to leaseUntil, so it fails
    // next_attempt_at <= now until the lease ends. The returned copy is adjusted to match the row
    // instead of being re-read.
    connection.execute(std::string("UPDATE notice_deliveries SET attempts = attempts + 1, next_attempt_at = $5")
                           + DeliveryKey,
                       {delivery.requestNo, delivery.runNo, delivery.recipient, delivery.channel, leaseUntil});
    ++delivery.attempts;
    delivery.nextAttemptAt = leaseUntil;
    return delivery;
}

void recordDeliverySent(Connection& connection, const NoticeDelivery& delivery, std::string_view now)
{
    // State 'sent' takes the delivery out of claimDelivery's 'pending' filter for good;
    // next_attempt_at is reset to 0.
    connection.execute(std::string("UPDATE notice_deliveries SET state = 'sent', sent_at = $5, next_attempt_at = 0")
                           + DeliveryKey,
                       {delivery.requestNo, delivery.runNo, delivery.recipient, delivery.channel, text(now)});
}

void recordDeliveryFailed(Connection& connection, const NoticeDelivery& delivery, std::string_view error,
                          std::optional<std::int64_t> retryAt)
{
    // Example: retryAt = now + 300 leaves it 'pending' and due 300 seconds later, while nullopt
    // sets state 'failed' and next_attempt_at 0. The error text is kept in either case.
    connection.execute(std::string("UPDATE notice_deliveries SET last_error = $5, state = $6, next_attempt_at = $7")
                           + DeliveryKey,
                       {delivery.requestNo, delivery.runNo, delivery.recipient, delivery.channel, text(error),
                        text(retryAt ? "pending" : "failed"), retryAt.value_or(0)});
}

std::vector<NoticeDelivery> runDeliveries(Connection& connection, std::string_view requestNo, std::int64_t runNo)
{
    const ResultSet rows = connection.query(std::string("SELECT ") + DeliveryColumns
                                                + " FROM notice_deliveries WHERE request_no = $1 AND run_no = $2"
                                                  " ORDER BY recipient, channel",
                                            {text(requestNo), runNo});
    std::vector<NoticeDelivery> deliveries;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        deliveries.push_back(readDelivery(rows, i));
    return deliveries;
}

} // namespace corvane::erpdb
