#pragma once

// Completion notices: the messages stored for a user to read in the shell, and the mails
// and short messages waiting to be sent, claimed by one server at a time. Times are local
// "YYYY-MM-DD HH:MM:SS" texts; next_attempt_at is in seconds since 1970.

#include "erpdb/connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

/// A message for one user, as notices holds it.
struct Notice {
    std::int64_t id = 0;
    std::string userId;
    std::string requestNo;
    std::int64_t runNo = 0;
    std::string createdAt;
    std::string title;
    std::string body;
    std::string readAt; ///< "" while unread
};

/// Stores a message for its user inside the caller's transaction; returns its id.
std::int64_t insertNotice(Connection& connection, const Notice& notice);
/// A user's messages, newest first, at most `limit`.
std::vector<Notice> userNotices(Connection& connection, std::string_view user, bool unreadOnly, std::size_t limit);
/// Marks those of `ids` that are the user's and unread as read at `now`; returns how many.
std::int64_t markNoticesRead(Connection& connection, std::string_view user, const std::vector<std::int64_t>& ids,
                             std::string_view now);

/// One mail or short message of a run to one recipient.
struct NoticeDelivery {
    std::string requestNo;
    std::int64_t runNo = 0;
    std::string recipient; ///< the recipient's user code
    std::string channel;   ///< "message", "mail" or "sms"
    std::string address;   ///< the mail address or mobile number, "" when there is none
    std::string subject;
    std::string body;
    std::string state = "pending"; ///< pending, sent, failed
    std::int64_t attempts = 0;
    std::int64_t nextAttemptAt = 0;
    std::string lastError;
    std::string sentAt;
};

/// Stores a delivery as it is given (a pending one is sent by a server's notice worker).
void insertDelivery(Connection& connection, const NoticeDelivery& delivery);
/// Claims the pending delivery that fell due first at `now`, inside the caller's write
/// transaction: counts the attempt and moves its next attempt to `leaseUntil`, so that
/// no other server sends it meanwhile. On PostgreSQL rows that another server is
/// claiming are skipped, not waited for.
std::optional<NoticeDelivery> claimDelivery(Connection& connection, std::int64_t now, std::int64_t leaseUntil);
/// Records a delivery sent at `now`.
void recordDeliverySent(Connection& connection, const NoticeDelivery& delivery, std::string_view now);
/// Records a failed attempt: tried again from `retryAt`, or failed for good when nullopt.
void recordDeliveryFailed(Connection& connection, const NoticeDelivery& delivery, std::string_view error,
                          std::optional<std::int64_t> retryAt);
/// The deliveries of a run, in recipient and channel order.
std::vector<NoticeDelivery> runDeliveries(Connection& connection, std::string_view requestNo, std::int64_t runNo);

} // namespace corvane::erpdb
