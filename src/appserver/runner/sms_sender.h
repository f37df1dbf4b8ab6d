#pragma once

#include "appserver/server_settings.h"

#include <string>

namespace corvane::appserver {

/// Sends short messages through the HTTP gateway of the [Notices] settings: the address
/// template with {to} and {text} replaced by the percent-encoded values, asked for with
/// GET, or with POST sending the part after "?" as a form.
class SmsSender {
public:
    explicit SmsSender(const NoticeSettings& settings) : m_settings(settings) { }

    /// "" when the gateway answered with success (2xx), else why not.
    std::string send(const std::string& mobile, const std::string& text) const;

private:
    const NoticeSettings& m_settings;
};

} // namespace corvane::appserver
