// The export: opens the answer file the module created, runs the call and leaves the
// file empty on any failure; no exception leaves the library.
#include "libs/webservice/call_web_service_api.h"

#include "libs/webservice/post_request.h"

#include <cerrno>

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

} // namespace

CALLWEBSERVICE_EXPORT int CallWebServiceFx(const char* address, const char* operation, const char* request,
                                           const char* answerFile)
{
    if (!address || !operation || !request || !answerFile)
        return 0;
    // Never through a symbolic link, never a device or a pipe that could block.
    const Fd answer(open(answerFile, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (answer.get() < 0 || fstat(answer.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    if (ftruncate(answer.get(), 0) != 0)
        return 0;
    try {
        corvane::webservice::PostLimits limits;
        limits.maxAnswer = CallWebServiceMaxAnswer;
        corvane::webservice::postRequest(address, operation, request, answer.get(), limits);
        return 1;
    } catch (...) {
        // The module reads an empty answer as no answer.
    }
    if (ftruncate(answer.get(), 0) != 0)
        return 0;
    return 0;
}
