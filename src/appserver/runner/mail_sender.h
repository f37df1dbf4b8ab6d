#pragma once

#include "appserver/server_settings.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::appserver {

/// One mail: plain UTF-8 text, with files attached.
struct MailMessage {
    std::string to;
    std::string subject;
    std::string body;
    std::vector<std::filesystem::path> attachments;
};

/// Sends mails through the relay of the [Notices] settings: smtps:// is TLS from the
/// start, smtp:// takes STARTTLS when the relay offers it (and insists on it when
/// RequireStartTls is set). A login's password is read for each mail, from the password
/// file (refused unless only its owner may read it) or CORVANE_MAIL_PASSWORD; it never
/// appears in an error text.
class MailSender {
public:
    explicit MailSender(const NoticeSettings& settings) : m_settings(settings) { }

    /// "" when the relay accepted the mail, else why not.
    std::string send(const MailMessage& mail) const;

private:
    const NoticeSettings& m_settings;
};

/// The relay's login password; raises std::runtime_error saying why there is none.
std::string mailPassword(const NoticeSettings& settings);

/// The relay URL names this machine ("localhost", 127.x.x.x or [::1]): only there may a
/// login go without TLS.
bool isLoopbackRelay(std::string_view url);

} // namespace corvane::appserver
