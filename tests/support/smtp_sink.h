#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {

/// A mail relay on 127.0.0.1 (a free port) for the tests, on a thread of its own,
/// speaking as much SMTP as a client needs: EHLO/HELO, AUTH PLAIN (offered when a login
/// is expected), MAIL, RCPT, DATA, RSET, NOOP, QUIT. It keeps every message it accepts,
/// and can refuse the first mails with "451" (a relay busy for a while).
class SmtpSink {
public:
    struct Message {
        std::string from;                    ///< MAIL FROM, without the angle brackets
        std::vector<std::string> recipients; ///< RCPT TO, likewise
        std::string data;                    ///< the message as sent, dots unstuffed
        std::string login;                   ///< "user\0password" of AUTH PLAIN, "" without
    };

    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    /// "smtp://127.0.0.1:PORT".
    std::string address() const;
    /// Refuses the next `count` mails at MAIL FROM with a 451 answer.
    void refuseNext(int count);
    /// Offers AUTH PLAIN from the next connection on.
    void offerLogin();

    std::vector<Message> messages() const;
    /// Mails refused so far.
    int refused() const;

private:
    void serve();
    void converse(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_offerLogin{false};
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    int m_refuse = 0;
    int m_refused = 0;
    std::thread m_thread;
};

/// The decoded content of the attachment named `fileName` in a MIME message whose parts
/// are base64-encoded; nullopt when there is none.
std::optional<std::string> mimeAttachment(const std::string& data, const std::string& fileName);
/// The decoded content of the message's first text/plain part; "" when there is none.
std::string mimeText(const std::string& data);

} // namespace corvane::test
