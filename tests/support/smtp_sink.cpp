/*
 * Runs a small SMTP server on a loopback listener with one background thread. serve accepts one
 * connection at a time, and converse answers its commands until QUIT, a dropped peer or shutdown.
 * Accepted messages and the refusal counters sit behind m_mutex so the test thread can read them
 * while the thread writes. m_stopping and m_offerLogin are atomics the test side sets. The
 * destructor raises m_stopping and joins; the 100 ms polls in serve and LineReader notice it.
 * mimeAttachment and mimeText extract base64 parts from a stored message's data.
 */
#include "support/smtp_sink.h"

#include "platform/base64.h"
#include "platform/text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace corvane::test {

namespace {

/// Reads lines from a socket, giving up when the sink stops or the peer goes.
class LineReader {
public:
    LineReader(int socket, const std::atomic<bool>& stopping) : m_socket(socket), m_stopping(stopping) { }

    // Complete buffered lines are returned before the stop flag is checked, so lines already
    // received are still handled. Lines end only at CRLF, and the CRLF is removed.
    std::optional<std::string> line()
    {
        for (;;) {
            const auto end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return line;
            }
            pollfd ready{m_socket, POLLIN, 0};
            if (m_stopping)
                return std::nullopt;
            // Waits 100 ms at a time, so a stop request is noticed within about that long.
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char chunk[4096];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            // 0 means the peer closed and a negative value is an error; either one ends the
            // conversation.
            if (got <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int m_socket;
    const std::atomic<bool>& m_stopping;
    std::string m_buffer;
};

void say(int socket, const std::string& text)
{
    // MSG_NOSIGNAL turns writing to a closed peer into an error return instead of SIGPIPE. The
    // result is not checked.
    const std::string line = text + "\r\n";
    ::send(socket, line.data(), line.size(), MSG_NOSIGNAL);
}

std::string angleAddress(const std::string& argument)
{
    const auto open = argument.find('<');
    const auto close = argument.find('>', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return std::string(platform::trimmed(argument.substr(argument.find(':') + 1)));
    return argument.substr(open + 1, close - open - 1);
}

bool command(const std::string& line, const char* verb)
{
    // A case-insensitive prefix match. substr clamps, so a line shorter than the verb simply does
    // not match.
    return platform::equalsNoCase(std::string_view(line).substr(0, std::char_traits<char>::length(verb)), verb);
}

} // namespace

SmtpSink::SmtpSink()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address has port 0, so the kernel picks a free port, which getsockname then reads
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the test mail relay cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // The thread starts last, once m_listener and m_port are set.
    m_thread = std::thread([this] { serve(); });
}

SmtpSink::~SmtpSink()
{
    m_stopping = true;
    // Joining before closing keeps the listener open while serve may still be polling it.
    m_thread.join();
    ::close(m_listener);
}

std::string SmtpSink::address() const
{
    return "smtp://127.0.0.1:" + std::to_string(m_port);
}

void SmtpSink::refuseNext(int count)
{
    const std::lock_guard lock(m_mutex);
    // Overwrites any leftover count rather than adding to it.
    m_refuse = count;
}

void SmtpSink::offerLogin()
{
    m_offerLogin = true;
}

std::vector<SmtpSink::Message> SmtpSink::messages() const
{
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

int SmtpSink::refused() const
{
    const std::lock_guard lock(m_mutex);
    return m_refused;
}

void SmtpSink::serve()
{
    while (!m_stopping) {
        pollfd ready{m_listener, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // Connections are served one after another; a second client waits in the listen backlog
        // until the first one ends.
        converse(socket);
        ::close(socket);
    }
}

void SmtpSink::converse(int socket)
{
    LineReader reader(socket, m_stopping);
    say(socket, "220 sink.test ESMTP ready");
    // There is one Message per connection. Login and from survive RSET and later mails on the same
    // connection; only MAIL FROM clears the recipients.
    Message message;
    while (auto line = reader.line()) {
        if (command(*line, "EHLO")) {
            say(socket, "250-sink.test");
            // Read at every EHLO, so a change applies from the next greeting on.
            if (m_offerLogin)
                say(socket, "250-AUTH PLAIN");
            say(socket, "250 8BITMIME");
        } else if (command(*line, "HELO")) {
            say(socket, "250 sink.test");
        } else if (command(*line, "AUTH PLAIN")) {
            // The first ten characters are "AUTH PLAIN". An empty remainder means the client sends
            // its credentials on their own line after the 334 prompt.
            std::string response(platform::trimmed(line->substr(10)));
            if (response.empty()) {
                say(socket, "334 ");
                response = reader.line().value_or("");
            }
            const auto decoded = platform::base64Decode(response);
            if (!decoded) {
                say(socket, "501 5.5.2 cannot decode");
                continue;
            }
            // authorisation identity \0 login \0 password: the login and password are kept.
            message.login = decoded->substr(decoded->find('\0') + 1);
            say(socket, "235 2.7.0 accepted");
        } else if (command(*line, "MAIL FROM:")) {
            {
                const std::lock_guard lock(m_mutex);
                // A refusal uses up one counted refusal and leaves the mail's state as it was, so
                // the client may try again on the same connection.
                if (m_refuse > 0) {
                    --m_refuse;
                    ++m_refused;
                    say(socket, "451 4.3.0 busy, try again later");
                    continue;
                }
            }
            message.from = angleAddress(*line);
            message.recipients.clear();
            say(socket, "250 2.1.0 ok");
        } else if (command(*line, "RCPT TO:")) {
            message.recipients.push_back(angleAddress(*line));
            say(socket, "250 2.1.5 ok");
        } else if (command(*line, "DATA")) {
            say(socket, "354 end with a dot");
            std::string data;
            bool ended = false;
            while (auto dataLine = reader.line()) {
                if (*dataLine == ".") {
                    ended = true;
                    break;
                }
                // Dot-unstuffing turns "..x" into ".x", and each line gets its CRLF back.
                data += (!dataLine->empty() && (*dataLine)[0] == '.' ? dataLine->substr(1) : *dataLine) + "\r\n";
            }
            // A connection that ends inside DATA stores nothing.
            if (!ended)
                return;
            message.data = std::move(data);
            {
                const std::lock_guard lock(m_mutex);
                // A copy is stored, so the recipients stay in message until the next MAIL FROM.
                m_messages.push_back(message);
            }
            say(socket, "250 2.0.0 queued");
        } else if (command(*line, "RSET") || command(*line, "NOOP")) {
            say(socket, "250 2.0.0 ok");
        } else if (command(*line, "QUIT")) {
            say(socket, "221 2.0.0 bye");
            return;
        } else {
            say(socket, "502 5.5.2 not known here");
        }
    }
}

namespace {

/// The body of the part whose headers hold `marker`, base64-decoded.
std::optional<std::string> partBody(const std::string& data, const std::string& marker)
{
    const auto at = data.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    // The body starts after the blank line that follows the marker. It ends before the next
    // boundary line ("\r\n--") or at the end of the data.
    const auto start = data.find("\r\n\r\n", at);
    if (start == std::string::npos)
        return std::nullopt;
    const auto end = data.find("\r\n--", start + 4);
    std::string encoded;
    // Line breaks are dropped before decoding; a failed decode yields nullopt.
    for (const char c : data.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4))
        if (c != '\r' && c != '\n')
            encoded += c;
    return platform::base64Decode(encoded);
}

} // namespace

std::optional<std::string> mimeAttachment(const std::string& data, const std::string& fileName)
{
    return partBody(data, "filename=\"" + fileName + "\"");
}

std::string mimeText(const std::string& data)
{
    // The first occurrence of the header is used. A missing or undecodable part gives "".
    return partBody(data, "Content-Type: text/plain").value_or("");
}

} // namespace corvane::test
