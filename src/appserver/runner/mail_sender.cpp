/*
 * Sends one notice mail through an SMTP relay with libcurl and decides how much TLS that needs.
 * send checks the relay and the recipient, then picks the TLS mode from the settings, the login
 * and isLoopbackRelay. When a user is set it fetches the password through mailPassword, then
 * builds the envelope, the headers and a MIME body of base64 text plus attachments before one
 * transfer. The small holders free libcurl's lists and MIME tree when send returns by any path.
 * Failures come back as text, not exceptions, except when an SList cannot grow.
 */
#include "appserver/runner/mail_sender.h"

#include "appserver/runner/curl_handle.h"

#include "platform/base64.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>

namespace corvane::appserver {

namespace {

/// A header value outside ASCII as an encoded word (RFC 2047).
std::string headerText(const std::string& text)
{
    // One byte outside printable ASCII encodes the whole value, e.g. a subject with any Chinese
    // character becomes a single base64 encoded word.
    for (const unsigned char c : text)
        if (c >= 0x80 || c < 0x20)
            return "=?UTF-8?B?" + platform::base64Encode(text) + "?=";
    return text;
}

std::string dateHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[64];
    // The date is written in UTC with a fixed +0000 zone, matching gmtime_r above.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    return text;
}

std::string messageId(const std::string& from)
{
    std::random_device random;
    const auto at = from.find('@');
    // The seconds and a random number keep two mails of the same second apart; a From without '@'
    // falls back to the domain "corvane".
    return "<" + std::to_string(std::time(nullptr)) + "." + std::to_string(random()) + "@"
           + (at == std::string::npos ? std::string("corvane") : from.substr(at + 1)) + ">";
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const std::string& line)
    {
        // curl_slist_append returns null on failure and leaves the old list intact, so the list
        // stays owned here and is freed by the destructor; the exception is not caught in send and
        // reaches its caller.
        if (curl_slist* grown = curl_slist_append(list, line.c_str()))
            list = grown;
        else
            throw std::runtime_error("out of memory");
    }
};

struct Mime {
    curl_mime* mime;
    explicit Mime(CURL* curl) : mime(curl_mime_init(curl)) { }
    ~Mime() { curl_mime_free(mime); }
};

/// Addresses from outside go into SMTP commands: no line breaks, no angle brackets.
bool plainAddress(const std::string& address)
{
    // 320 bytes bounds a whole address; the '@' check is the only test of its form.
    if (address.empty() || address.size() > 320 || address.find('@') == std::string::npos)
        return false;
    for (const unsigned char c : address)
        if (c <= 0x20 || c == '<' || c == '>' || c == 0x7f)
            return false;
    return true;
}

} // namespace

std::string mailPassword(const NoticeSettings& settings)
{
    if (!settings.mailPasswordFile.empty()) {
        struct stat status {};
        if (::stat(settings.mailPasswordFile.c_str(), &status) != 0)
            throw std::runtime_error("the mail password file " + settings.mailPasswordFile.string() + " cannot be read");
        // Any group or other permission bit refuses the file, e.g. mode 0640; 0600 and 0400 pass.
        if ((status.st_mode & 077) != 0)
            throw std::runtime_error("the mail password file " + settings.mailPasswordFile.string()
                                     + " may be read by others than its owner; give it mode 0600");
        std::ifstream in(settings.mailPasswordFile);
        std::string password;
        // Only the first line is the password; a CR left by CRLF line endings is dropped.
        std::getline(in, password);
        if (!password.empty() && password.back() == '\r')
            password.pop_back();
        return password;
    }
    // The file setting wins over the environment variable; with neither, the exception text
    // explains which to set.
    if (const char* password = std::getenv("CORVANE_MAIL_PASSWORD"))
        return password;
    throw std::runtime_error("[Notices] MailUser is set but neither MailPasswordFile nor CORVANE_MAIL_PASSWORD"
                             " gives its password");
}

std::string MailSender::send(const MailMessage& mail) const
{
    if (m_settings.mailRelay.empty())
        return "no mail relay is set ([Notices] MailRelay)";
    if (!plainAddress(mail.to))
        return "\"" + mail.to.substr(0, 80) + "\" is not a mail address";

    detail::CurlHandle curl(m_settings.timeoutSeconds);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_URL, m_settings.mailRelay.c_str());
    // A login never crosses the network in the clear: with a password, STARTTLS is required
    // whatever the setting says (a relay whose offer of it is stripped on the way would
    // otherwise get the password); only a relay on this machine may take it without.
    const bool tlsRequired =
        m_settings.requireStartTls || (!m_settings.mailUser.empty() && !isLoopbackRelay(m_settings.mailRelay));
    curl_easy_setopt(handle, CURLOPT_USE_SSL, tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    std::string password;
    if (!m_settings.mailUser.empty()) {
        try {
            password = mailPassword(m_settings);
        } catch (const std::exception& error) {
            // The text names the file or the variable, never the password itself.
            return error.what();
        }
        curl_easy_setopt(handle, CURLOPT_USERNAME, m_settings.mailUser.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
    }
    const std::string from = "<" + m_settings.mailFrom + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl reads the recipient and header lists and the MIME tree during perform, so they are
    // locals that outlive the curl.perform call below.
    SList recipients;
    recipients.add("<" + mail.to + ">");
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.list);

    SList headers;
    headers.add("Date: " + dateHeader());
    headers.add("From: " + from);
    headers.add("To: <" + mail.to + ">");
    headers.add("Subject: " + headerText(mail.subject));
    headers.add("Message-ID: " + messageId(m_settings.mailFrom));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);

    const Mime mime(handle);
    curl_mimepart* text = curl_mime_addpart(mime.mime);
    curl_mime_data(text, mail.body.data(), mail.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // base64 keeps long or non-ASCII body lines intact within SMTP's line length limits.
    curl_mime_encoder(text, "base64");
    for (const auto& file : mail.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.mime);
        if (curl_mime_filedata(part, file.c_str()) != CURLE_OK)
            return "the report file " + file.string() + " cannot be attached";
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.mime);

    const std::string failure = curl.perform();
    // An empty string from perform means the relay took the mail; otherwise the prefix says where
    // it failed.
    return failure.empty() ? std::string() : "the mail relay refused the mail: " + failure;
}

bool isLoopbackRelay(std::string_view url)
{
    const auto scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    if (const auto at = rest.find('@'); at != std::string_view::npos && at < rest.find('/'))
        rest.remove_prefix(at + 1);
    std::string_view host;
    if (rest.starts_with("[")) {
        // A '[' with no ']' makes find return npos, and npos + 1 wraps to 0, so host is empty and
        // the URL is not loopback.
        host = rest.substr(0, rest.find(']') + 1);
    } else {
        // With neither ':' nor '/', min is npos and the whole rest is the host.
        host = rest.substr(0, std::min(rest.find(':'), rest.find('/')));
    }
    // The digit-and-dot test refuses names like "127.example", which a resolver could send
    // elsewhere.
    const bool loopbackV4 = host.starts_with("127.") && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
    // The comparison is exact and case-sensitive, so "LOCALHOST" counts as a remote host.
    return host == "localhost" || host == "[::1]" || loopbackV4;
}

} // namespace corvane::appserver
