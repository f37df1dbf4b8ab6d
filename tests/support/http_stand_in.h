#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace corvane::test {

/// A package server on 127.0.0.1 (a free port), for the downloads of the tests (and any
/// routes of a stand-in built over it, added before it listens):
///   /files/NAME   the content given with serve(), else 404
///   /cut          announces 100000 bytes, sends 1000 and closes the connection
///   /stall        announces 100000 bytes, sends 1000 and then nothing until the server goes
///   /moved/NAME   a redirect to /files/NAME
///   /to-ftp       a redirect to an ftp:// address
///   /sms          a short message gateway: GET and POST are recorded and answered with
///                 the status that answerSms() sets (200 at first)
class HttpStandIn {
public:
    using Routes = std::function<void(httplib::Server& server)>;
    explicit HttpStandIn(const Routes& moreRoutes = {});
    ~HttpStandIn();
    HttpStandIn(const HttpStandIn&) = delete;
    HttpStandIn& operator=(const HttpStandIn&) = delete;

    void serve(const std::string& name, std::string content);
    /// A request the gateway got: the target as sent (path and query, still encoded),
    /// the body, and the query or form values decoded.
    struct Received {
        std::string method;
        std::string target;
        std::string body;
        std::multimap<std::string, std::string> values;
    };
    std::vector<Received> smsReceived() const;
    void answerSms(int status);

    /// "http://127.0.0.1:PORT" followed by the path.
    std::string address(std::string_view path) const;
    /// Handlers that wait (a stalled or slow answer) wait on this until the server goes.
    /// True when released, false when the time ran out.
    bool waitForStop(std::chrono::milliseconds limit);

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_listening = true;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    std::map<std::string, std::string> m_files;
    std::vector<Received> m_sms;
    int m_smsStatus = 200;
};

} // namespace corvane::test
