#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace corvane::appserver::detail {

/// An easy handle after the library's one-time set-up (done once per process, before the
/// first handle), with the settings every outgoing call shares: no signals (the calls
/// run on worker threads), the time limit, and an error buffer.
class CurlHandle {
public:
    explicit CurlHandle(long timeoutSeconds);
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* get() const { return m_curl; }
    /// Runs the transfer; "" when it succeeded, else one sentence saying why.
    std::string perform();
    /// The value percent-encoded (everything but letters, digits and "-._~").
    std::string escaped(const std::string& value) const;

private:
    CURL* m_curl = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};

} // namespace corvane::appserver::detail
