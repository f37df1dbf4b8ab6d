/*
 * Sends one short message as a single libcurl request to a gateway address built from the
 * settings' template. With smsPost set, the query part moves into a POST form body. The gateway's
 * answer is discarded, and the result is "" on success or the reason for failure.
 */
#include "appserver/runner/sms_sender.h"

#include "appserver/runner/curl_handle.h"

namespace corvane::appserver {

namespace {

std::string replaced(std::string text, const std::string& placeholder, const std::string& value)
{
    // The next search starts past the inserted value, so a value that contains the placeholder is
    // not replaced again and the loop ends.
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

std::size_t ignoreAnswer(char*, std::size_t size, std::size_t count, void*)
{
    // Claiming every byte tells curl the answer was consumed; its content is dropped.
    return size * count;
}

} // namespace

std::string SmsSender::send(const std::string& mobile, const std::string& text) const
{
    if (m_settings.smsGateway.empty())
        return "no short message gateway is set ([Notices] SmsGateway)";
    detail::CurlHandle curl(m_settings.timeoutSeconds);
    CURL* handle = curl.get();
    // Both values are encoded before either goes in, so neither can add a placeholder.
    std::string address = replaced(replaced(m_settings.smsGateway, "{to}", curl.escaped(mobile)), "{text}",
                                   curl.escaped(text));
    std::string form;
    if (m_settings.smsPost) {
        const auto query = address.find('?');
        if (query != std::string::npos) {
            // The form body is everything after the first "?"; an address with no "?" posts an
            // empty body.
            form = address.substr(query + 1);
            address.resize(query);
        }
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
    }
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, ignoreAnswer);
    // An HTTP status of 400 or above is reported by perform as a failure.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    const std::string failure = curl.perform();
    return failure.empty() ? std::string() : "the short message gateway refused the message: " + failure;
}

} // namespace corvane::appserver
