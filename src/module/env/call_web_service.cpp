/*
 * Calls an outside web-service library through a temporary answer file and returns the answer as
 * CR-LF lines. CallWebService creates the AnswerFile first, then loads the library and its
 * CallWebServiceFx export, and passes the file's path for the library to write into. It then reads
 * the file back with lines(). The file is removed when the AnswerFile goes out of scope, whether
 * the call succeeds, returns early or throws. Failure codes from the library become exceptions
 * whose text comes from failureText.
 */
#include "module/env/call_web_service.h"

#include "libs/webservice/call_web_service_api.h"
#include "platform/library.h"
#include "platform/system_info.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace corvane::module {

namespace {

// The answer file of one call: created with a unique name, removed with this object.
class AnswerFile {
public:
    AnswerFile()
    {
        std::filesystem::path folder = platform::tempFolder();
        std::string name = (folder / "~Tarvo_XXXXXX.tmp").string();
        // mkstemps replaces the six X's in front of the 4-character ".tmp" suffix and creates the
        // file exclusively. The descriptor is closed at once because the library writes the file
        // by its path.
        const int fd = mkstemps(name.data(), 4);
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), "cannot create an answer file in " + folder.string());
        close(fd);
        m_path = name;
    }
    ~AnswerFile()
    {
        // Removal errors are swallowed so that the destructor never throws, even while an
        // exception unwinds.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The file's lines, each ended by CR-LF (a line ends at LF, CR or CR-LF).
    std::string lines() const
    {
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read the answer file " + m_path.string());
        std::string bytes;
        char buffer[1 << 16];
        // The read call fails on the last, partial chunk, but gcount still reports its bytes, so
        // they are kept. The limit is checked after each append, so at most one chunk past it is
        // read before throwing.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > std::size_t(CallWebServiceMaxAnswer))
                throw std::runtime_error("the answer is larger than " + std::to_string(CallWebServiceMaxAnswer) + " bytes");
        }
        std::string text;
        text.reserve(bytes.size() + bytes.size() / 32);
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string::npos) {
                text.append(bytes, start, std::string::npos).append("\r\n");
                break;
            }
            text.append(bytes, start, end - start).append("\r\n");
            // A CR-LF pair counts as one line end, and a lone CR or LF counts as another. For
            // example, "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n", and an empty file gives an empty
            // text.
            start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        return text;
    }

private:
    std::filesystem::path m_path;
};

std::string failureText(int result)
{
    switch (result) {
    case CallWebServiceNoConnection:
        return "the web service cannot be reached";
    case CallWebServiceTimedOut:
        return "the web service did not answer in time";
    case CallWebServiceHttpError:
        return "the web service answered with an HTTP error";
    case CallWebServiceTooLarge:
        return "the web service's answer is too large";
    case CallWebServiceBadArguments:
        return "the web service cannot be called (bad address, operation or answer file)";
    default:
        return "the web service call failed";
    }
}

} // namespace

std::string CallWebService(const std::string& address, const std::string& operation, const std::string& request)
{
    // This object is created before the library is loaded, so a temporary folder that cannot take
    // the file raises even when the library is missing. It is destroyed last, after the library is
    // released.
    const AnswerFile answer;
    const auto library = platform::Library::load("CallWebService.dll");
    const auto call
        = library ? reinterpret_cast<CallWebServiceFxFunction>(library->symbol("CallWebServiceFx")) : nullptr;
    // A missing library or export is not an error: the service is not called and the caller gets
    // an empty answer.
    if (!call)
        return {};
    const int result = call(address.c_str(), operation.c_str(), request.c_str(), answer.path().c_str());
    if (result != CallWebServiceOk)
        throw std::runtime_error(failureText(result));
    return answer.lines();
}

} // namespace corvane::module
