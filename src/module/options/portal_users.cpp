/*
 * Fetches the portal's user list from its web service and turns the answer into PortalUser values.
 * FetchPortalUsers builds the request with PortalUsersRequest and PortalLocale, calls the service,
 * and hands back the raw answer only when its status is "0". PortalUsersOf then reads the records
 * out of that text. Failures are shown to the user here and reduced to an empty answer, which
 * callers treat as nothing to pick.
 */
#include "module/options/portal_users.h"

#include "module/env/call_web_service.h"
#include "module/env/xml_routines.h"

#include "platform/text.h"
#include "toolkit/dialog_service.h"

#include <exception>

namespace corvane::module {

namespace {

constexpr const char* CallError = "Call portal webservice error! ";

} // namespace

std::string PortalLocale(const std::string& uiCodePage)
{
    if (uiCodePage == "936")
        return "zh_CN";
    if (uiCodePage == "950")
        return "zh_TW";
    return "ch_US";
}

std::string PortalUsersRequest(const std::string& userID, const std::string& companyID, const std::string& locale)
{
    // The portal reads the text as it is laid out here, blanks included; the values are
    // data inside attributes, never markup.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication user=\"")
        + platform::escapeMarkup(userID) + "\" password=\"\"/> "
        + "    <Connection application=\"TARVO\" source=\"\"/> "
        + "    <Organization name=\"" + platform::escapeMarkup(companyID) + "\"/> "
        + "    <Locale language=\"" + platform::escapeMarkup(locale) + "\"/> "
        + "  </Access> "
        + "  <RequestContent/> "
        + "</Request>";
}

std::string FetchPortalUsers(const std::string& address, const std::string& userID, const std::string& companyID,
                             const std::string& uiCodePage)
{
    // No address means no call and no message.
    if (address.empty())
        return {};
    const std::string request = PortalUsersRequest(userID, companyID, PortalLocale(uiCodePage));
    std::string answer;
    try {
        // A call that throws is shown with its reason and yields empty; an empty answer yields
        // empty without a message.
        answer = CallWebService(address, "PORTAL.getAllUser", request);
    } catch (const std::exception& error) {
        toolkit::showMessage(std::string(CallError) + error.what() + "\n\rResult:" + answer);
        return {};
    }
    if (answer.empty())
        return {};
    const DomDocument document = LoadXmlNormalized(answer);
    const DomNode root = document.documentElement();
    // The first Status with a code attribute anywhere in the answer decides. When that code is not
    // "0", the first Status with a Description supplies the message.
    const std::string code = GetXmlAttribute(root.selectSingleNode("//Status[@code]"), "code");
    if (code != "0") {
        toolkit::showMessage(std::string(CallError) + "\n\r"
                             + GetXmlAttribute(root.selectSingleNode("//Status[@Description]"), "Description"));
        return {};
    }
    return answer;
}

std::vector<PortalUser> PortalUsersOf(const std::string& answer)
{
    std::vector<PortalUser> users;
    const DomDocument document = LoadXmlNormalized(answer);
    // Each Record at any depth yields one user, in document order. Its code and name come from the
    // value attributes of its Id and Name fields.
    for (const DomNode& record : document.documentElement().selectNodes("//Record"))
        users.push_back({GetXmlAttribute(record.selectSingleNode("Field[@name='Id']"), "value"),
                         GetXmlAttribute(record.selectSingleNode("Field[@name='Name']"), "value")});
    return users;
}

} // namespace corvane::module
