#pragma once

#include <string>
#include <vector>

namespace corvane::module {

/// One user of the portal: the code and the name the portal lists.
struct PortalUser {
    std::string code;
    std::string name;
};

/// The locale the portal is asked in: "zh_CN" for interface code page "936", "zh_TW" for
/// "950", otherwise "ch_US".
std::string PortalLocale(const std::string& uiCodePage);
/// The request of the portal's user list, on behalf of the user of the company.
std::string PortalUsersRequest(const std::string& userID, const std::string& companyID, const std::string& locale);
/// Asks the portal web service at the address (nothing when it is empty) for its users
/// ("PORTAL.getAllUser"). The answer text, or empty: when there is no answer, and after
/// showing "Call portal webservice error! " with the reason when the call fails or the
/// answer's status is not "0" (an answer that does not parse has no status).
std::string FetchPortalUsers(const std::string& address, const std::string& userID, const std::string& companyID,
                             const std::string& uiCodePage);
/// The users of an answer, in document order: for every Record, the value of its Field
/// named Id and of its Field named Name.
std::vector<PortalUser> PortalUsersOf(const std::string& answer);

} // namespace corvane::module
