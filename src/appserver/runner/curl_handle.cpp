/*
 * Wraps one libcurl easy handle: the constructor runs the library's one-time set-up and applies
 * the shared options, callers add their own through get(), and perform() turns any failure into a
 * single line.
 */
#include "appserver/runner/curl_handle.h"

#include <mutex>
#include <stdexcept>

namespace corvane::appserver::detail {

CurlHandle::CurlHandle(long timeoutSeconds)
{
    static std::once_flag initialized;
    std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    if (!m_curl)
        throw std::runtime_error("libcurl cannot start a transfer");
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, timeoutSeconds);
    // The connect phase gets at most 30 seconds: a limit of 120 gives 120 overall and 30 to
    // connect, while a limit of 10 gives 10 for both.
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds < 30 ? timeoutSeconds : 30L);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
}

CurlHandle::~CurlHandle()
{
    curl_easy_cleanup(m_curl);
}

std::string CurlHandle::perform()
{
    // Cleared first so that a message left by an earlier transfer on this handle is not reported
    // for this one.
    m_error[0] = '\0';
    const CURLcode code = curl_easy_perform(m_curl);
    if (code == CURLE_OK)
        return {};
    std::string reason = m_error[0] ? m_error : curl_easy_strerror(code);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    long response = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &response);
    // Zero means no response code was received.
    if (response != 0)
        reason += " (server answered " + std::to_string(response) + ")";
    return reason;
}

std::string CurlHandle::escaped(const std::string& value) const
{
    char* text = curl_easy_escape(m_curl, value.data(), static_cast<int>(value.size()));
    if (!text)
        throw std::runtime_error("libcurl cannot percent-encode a value");
    std::string result(text);
    curl_free(text);
    return result;
}

} // namespace corvane::appserver::detail
