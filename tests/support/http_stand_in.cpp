/*
 * Runs an httplib server on a free loopback port in a thread of its own. It serves files
 * registered with serve(), routes that break downloads on purpose, redirects, and an SMS gateway
 * that records each request. One mutex guards the files, the recorded messages, the gateway status
 * and the stopping flag. The condition variable m_released lets stalled handlers and waitForStop()
 * return once the destructor sets m_stopping. Caller routes are added before the built-in ones,
 * all before the server listens.
 */
#include "support/http_stand_in.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace corvane::test {

namespace {

// The Content-Length that /cut and /stall promise. FirstPart, 1000 bytes, is all they ever send,
// so a client gets 1000 of 100000 bytes.
constexpr std::size_t Announced = 100000;
const std::string FirstPart(1000, 'z');

} // namespace

HttpStandIn::HttpStandIn(const Routes& moreRoutes) : m_server(std::make_unique<httplib::Server>())
{
    if (moreRoutes)
        moreRoutes(*m_server);
    // matches[1] is the name captured after /files/. The lookup takes the mutex because serve()
    // may change m_files from the test thread while this runs on a server thread.
    m_server->Get("/files/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(m_mutex);
        const auto file = m_files.find(request.matches[1]);
        if (file == m_files.end()) {
            response.status = 404;
            response.set_content("no such file", "text/plain");
            return;
        }
        response.set_content(file->second, "application/zip");
    });
    m_server->Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(Announced, "application/zip",
                                      [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // After the first write the provider is called again
                                          // with offset 1000. Returning false then makes httplib
                                          // drop the connection, so the download ends short.
                                          if (offset > 0)
                                              return false; // closes the connection
                                          sink.write(FirstPart.data(), FirstPart.size());
                                          return true;
                                      });
    });
    m_server->Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(Announced, "application/zip",
                                      [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset == 0) {
                                              sink.write(FirstPart.data(), FirstPart.size());
                                              return true;
                                          }
                                          // The second call blocks until m_stopping is set or two
                                          // minutes pass, keeping the connection open with no
                                          // data, and then false ends it.
                                          std::unique_lock lock(m_mutex);
                                          m_released.wait_for(lock, std::chrono::minutes(2),
                                                              [this] { return m_stopping; });
                                          return false;
                                      });
    });
    m_server->Get("/moved/(.+)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect("/files/" + request.matches[1].str());
    });
    m_server->Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/files/archive.zip");
    });

    // Each request is recorded under the lock before it is answered, so smsReceived() already
    // holds it when the client has its reply. Any status but 200 gets the body "refused".
    const auto gateway = [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(m_mutex);
        Received received{request.method, request.target, request.body, {}};
        for (const auto& [name, value] : request.params)
            received.values.emplace(name, value);
        m_sms.push_back(std::move(received));
        response.status = m_smsStatus;
        response.set_content(m_smsStatus == 200 ? "OK" : "refused", "text/plain");
    };
    m_server->Get("/sms", gateway);
    m_server->Post("/sms", gateway);

    // Binding here rather than in the thread makes m_port known when the constructor returns. A
    // non-positive result means no port could be bound.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        // Tells the destructor the loop has ended, so it stops waiting for is_running() if
        // listening failed or has finished.
        m_listening = false;
    });
}

HttpStandIn::~HttpStandIn()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex so a waiting handler cannot miss it between checking its predicate
        // and starting to wait.
        m_stopping = true;
    }
    m_released.notify_all();
    // The socket listens from bind on; stop() ends the loop only once it runs.
    while (!m_server->is_running() && m_listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // stop() ends the accept loop, which lets listen_after_bind() return so the join below
    // completes.
    m_server->stop();
    m_thread.join();
}

bool HttpStandIn::waitForStop(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Returns the predicate's value: true once m_stopping is set, false if the limit passed first.
    return m_released.wait_for(lock, limit, [this] { return m_stopping; });
}

void HttpStandIn::serve(const std::string& name, std::string content)
{
    const std::lock_guard lock(m_mutex);
    m_files[name] = std::move(content);
}

std::vector<HttpStandIn::Received> HttpStandIn::smsReceived() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller reads it without holding the lock while the gateway keeps
    // recording.
    return m_sms;
}

void HttpStandIn::answerSms(int status)
{
    const std::lock_guard lock(m_mutex);
    m_smsStatus = status;
}

std::string HttpStandIn::address(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

} // namespace corvane::test
