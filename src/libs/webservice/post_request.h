#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace corvane::webservice {

/// Why a call gave no answer.
class CallFailure : public std::runtime_error {
public:
    CallFailure(int code, const std::string& why) : std::runtime_error(why), m_code(code) { }
    /// One of the CallWebServiceResult failure codes.
    int code() const { return m_code; }

private:
    int m_code;
};

struct PostLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds total{60000};
    long maxAnswer = 0;
};

/// POSTs the request to the http:// or https:// address as a SOAP call of the operation
/// and writes the answer body to the open file descriptor. Raises CallFailure.
void postRequest(const std::string& address, const std::string& operation, const std::string& request, int answerFd,
                 const PostLimits& limits);

} // namespace corvane::webservice
