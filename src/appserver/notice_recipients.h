#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::appserver {

/// A recipient list that cannot be read: not well-formed, too large, or with a document
/// type (entity declarations are never expanded, so a list carries none).
class NoticeRecipientsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One person a run's completion notice goes to, and on which channels.
struct NoticeRecipient {
    std::string id;     ///< the user code
    std::string name;
    std::string mobile; ///< "" = the user's own mobile number
    std::string mail;   ///< "" = the user's own mail address
    std::string type;   ///< "1" system user, "5" portal user
    bool message = false;
    bool shortMessage = false;
    bool byMail = false;
};

/// The largest recipient list read, and the most recipients taken from one.
inline constexpr std::size_t MaxRecipientListBytes = 64 * 1024;
inline constexpr std::size_t MaxRecipients = 200;

/// The recipients of a request's notify_xml: "" or "N" for none, else
/// <Root><R1 ID=".." Name=".." Mob=".." Mail=".." Type="1" Msg="YNY"/>...</Root>, every
/// child of Root whose name begins with "R", in order; Msg's three letters tick the
/// message, the short message and the mail. The text is UTF-8 whatever its declaration
/// says. A recipient without an ID, or named twice, is left out. Raises
/// NoticeRecipientsError for a list that cannot be read.
std::vector<NoticeRecipient> parseNoticeRecipients(std::string_view xml);

/// The recipient list of an alarm an older form asks for in place of recipients: the
/// submitting user alone, told by a stored message (code 2), on the pager, which is the
/// short message to the user's mobile (3), or both (4); "" for code 1, none.
std::string alarmRecipients(const std::string& userId, std::int64_t alarmCode);

} // namespace corvane::appserver
