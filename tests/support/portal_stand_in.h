#pragma once

#include "support/http_stand_in.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

/// A portal's web service on loopback, answering the SOAP POSTs of CallWebService.so at
/// /portal as a portal would: the user list with status 0, or what the test sets instead
/// (another status with its description, a text that is not XML, an entity bomb, a slow
/// answer that never completes before the stand-in goes, a huge one). /status/N answers
/// with HTTP status N. The last request's body and SOAPAction header are kept.
class PortalStandIn {
public:
    enum class Answer { Users, Status, Malformed, EntityBomb, Slow, Huge };

    PortalStandIn();

    /// "http://127.0.0.1:PORT/portal".
    std::string address() const { return m_http.address("/portal"); }
    std::string address(std::string_view path) const { return m_http.address(path); }

    void setUsers(std::vector<std::pair<std::string, std::string>> users);
    void setAnswer(Answer answer, std::string statusCode = "0", std::string description = {});

    std::string lastBody() const;
    std::string lastAction() const;
    int requests() const;

    /// The users answer as the portal writes it, for the given users.
    static std::string usersAnswer(const std::vector<std::pair<std::string, std::string>>& users);
    /// A document whose one entity would expand to gigabytes.
    static std::string entityBomb();

private:
    std::string answerText() const;

    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_users;
    Answer m_answer = Answer::Users;
    std::string m_statusCode = "0";
    std::string m_description;
    std::string m_lastBody;
    std::string m_lastAction;
    int m_requests = 0;
    HttpStandIn m_http; // last: it stops (and joins its handlers) before the rest goes
};

} // namespace corvane::test
