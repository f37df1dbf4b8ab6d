/*
 * Serves a loopback HTTP endpoint that answers SOAP POSTs at /portal with a reply chosen by the
 * test, and any HTTP status at /status/N. The constructor registers both handlers on the m_http
 * member. Each /portal request records its body, its SOAPAction header and a count under m_mutex,
 * then builds its reply in answerText from the answer kind, users, status code and description
 * last given to setAnswer and setUsers. Tests call the setters and read lastBody, lastAction and
 * requests while the handlers run on other threads, so every shared field goes through the mutex.
 */
#include "support/portal_stand_in.h"

#include <httplib.h>

#include <chrono>

namespace corvane::test {

PortalStandIn::PortalStandIn()
    : m_http([this](httplib::Server& server) {
          server.Post("/portal", [this](const httplib::Request& request, httplib::Response& response) {
              // The answer kind is copied under the lock, and the lock is released before
              // replying. A Slow answer waiting below therefore holds no lock and does not block
              // the setters or readers.
              Answer answer;
              {
                  const std::lock_guard lock(m_mutex);
                  m_lastBody = request.body;
                  m_lastAction = request.get_header_value("SOAPAction");
                  ++m_requests;
                  answer = m_answer;
              }
              if (answer == Answer::Slow) {
                  // Blocks in waitForStop for at most two minutes and returns without setting any
                  // content.
                  m_http.waitForStop(std::chrono::minutes(2));
                  return;
              }
              // answerText locks m_mutex itself, and std::mutex is not recursive, so it is called
              // only after the block above has released the lock.
              response.set_content(answerText(), "text/xml; charset=utf-8");
          });
          server.Post(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
              // The route pattern admits only digits, so stoi always sees a number; /status/503
              // answers 503 with a small XML body.
              response.status = std::stoi(request.matches[1]);
              response.set_content("<Error/>", "text/xml");
          });
      })
{
}

void PortalStandIn::setUsers(std::vector<std::pair<std::string, std::string>> users)
{
    const std::lock_guard lock(m_mutex);
    m_users = std::move(users);
}

void PortalStandIn::setAnswer(Answer answer, std::string statusCode, std::string description)
{
    const std::lock_guard lock(m_mutex);
    m_answer = answer;
    m_statusCode = std::move(statusCode);
    m_description = std::move(description);
}

std::string PortalStandIn::lastBody() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastBody;
}

std::string PortalStandIn::lastAction() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastAction;
}

int PortalStandIn::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string PortalStandIn::usersAnswer(const std::vector<std::pair<std::string, std::string>>& users)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response>\n  <Status code=\"0\" Description=\"\"/>\n"
                       "  <Records>\n";
    // Ids and names are pasted into the attribute values as given. An empty list yields an empty
    // Records element with status 0.
    for (const auto& [id, name] : users)
        text += "    <Record><Field name=\"Id\" value=\"" + id + "\"/><Field name=\"Name\" value=\"" + name
            + "\"/></Record>\n";
    return text + "  </Records>\n</Response>\n";
}

std::string PortalStandIn::entityBomb()
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    std::string previous = "lol";
    // Each level holds ten references to the one before: lol1 holds ten lol, lol2 holds ten lol1,
    // and so on up to lol9, which the Description attribute references. Fully expanded, that is
    // 10^9 copies of "lol", about 3 GB.
    for (int level = 1; level <= 9; ++level) {
        const std::string name = "lol" + std::to_string(level);
        text += " <!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&" + previous + ";";
        text += "\">\n";
        previous = name;
    }
    return text + "]>\n<Response><Status code=\"0\" Description=\"&" + previous + ";\"/></Response>\n";
}

std::string PortalStandIn::answerText() const
{
    const std::lock_guard lock(m_mutex);
    switch (m_answer) {
    case Answer::Users:
        return usersAnswer(m_users);
    case Answer::Status:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Status code=\"" + m_statusCode
            + "\" Description=\"" + m_description + "\"/></Response>";
    case Answer::Malformed:
        return "<Response><Status code=\"0\"></Respon";
    case Answer::EntityBomb:
        return entityBomb();
    case Answer::Huge:
        // A body of 9 MiB (9,437,184 bytes of 'x') inside the Response tags.
        return "<Response>" + std::string(9 * 1024 * 1024, 'x') + "</Response>";
    case Answer::Slow:
        // The /portal handler returns before reaching this case. Slow gives an empty text here.
        break;
    }
    return {};
}

} // namespace corvane::test
