// The export: opens the answer file the module created, runs the call and leaves the
// file empty on any failure; no exception leaves the library.
#include "libs/webservice/call_web_service_api.h"

#include "libs/webservice/post_request.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define CALLWEBSERVICE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) { }
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The whole call's time limit: 60 s, or CORVANE_WEBSERVICE_TIMEOUT seconds (1 to 600) for a
// site whose service is known to be slower or that must give up sooner.
std::chrono::milliseconds totalLimit()
{
    const char* text = std::getenv("CORVANE_WEBSERVICE_TIMEOUT");
    if (!text || !*text)
        return std::chrono::seconds(60);
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > 600)
        return std::chrono::seconds(60);
    return std::chrono::seconds(seconds);
}

} // namespace

CALLWEBSERVICE_EXPORT int CallWebServiceFx(const char* address, const char* operation, const char* request,
                                           const char* answerFile)
{
    if (!address || !operation || !request || !answerFile)
        return CallWebServiceBadArguments;
    // Never through a symbolic link, never a device or a pipe that could block.
    const Fd answer(open(answerFile, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (answer.get() < 0 || fstat(answer.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return CallWebServiceBadArguments;
    if (ftruncate(answer.get(), 0) != 0)
        return CallWebServiceBadArguments;
    int result = CallWebServiceFailed;
    try {
        corvane::webservice::PostLimits limits;
        limits.maxAnswer = CallWebServiceMaxAnswer;
        limits.total = totalLimit();
        limits.connect = std::min(limits.connect, limits.total);
        corvane::webservice::postRequest(address, operation, request, answer.get(), limits);
        return CallWebServiceOk;
    } catch (const corvane::webservice::CallFailure& failure) {
        result = failure.code();
    } catch (...) {
    }
    // Whatever part of an answer came is no answer.
    if (ftruncate(answer.get(), 0) != 0)
        return CallWebServiceBadArguments;
    return result;
}
