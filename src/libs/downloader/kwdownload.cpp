// The exports: each reads its arguments, runs the work and turns every failure
// into its message buffer; no exception leaves the library.
#include "libs/downloader/kwdownload_api.h"

#include "libs/downloader/failure.h"
#include "libs/downloader/fetch.h"
#include "libs/downloader/file_stamp.h"
#include "libs/downloader/pending_file.h"
#include "libs/downloader/progress_window.h"
#include "libs/downloader/unique_fd.h"
#include "libs/downloader/unzip.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>

// C linkage and default visibility make each export reachable by its plain name from outside the
// library.
#define KWDOWNLOAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace corvane;
using namespace corvane::downloader;

constexpr std::chrono::seconds DefaultTimeLimit(60);
constexpr std::chrono::seconds LongestTimeLimit(24 * 60 * 60);

// A null argument reads as empty text, so the checks below treat it like a value that was not
// given.
std::string_view textOf(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

void setMessage(char* message, std::string_view text)
{
    if (!message)
        return;
    // The text is cut by platform::utf8PrefixOfSize to fit KwDownLoadMessageSize with room for the
    // terminating zero.
    const std::string_view fitting = platform::utf8PrefixOfSize(text, KwDownLoadMessageSize - 1);
    std::memcpy(message, fitting.data(), fitting.size());
    message[fitting.size()] = '\0';
}

// Runs the work; 1 and an empty message, or 0 and the failure's text.
template <typename Work>
int reporting(char* message, Work&& work)
{
    try {
        work();
        // A success clears any message left from an earlier call.
        setMessage(message, "");
        return 1;
    } catch (const std::exception& e) {
        setMessage(message, e.what());
    } catch (...) {
        // Exceptions not derived from std::exception still give a message, so none leaves the
        // export.
        setMessage(message, "unexpected failure");
    }
    return 0;
}

// Counts above 2147483647 are reported as that largest int32 value instead of wrapping to a
// negative number.
std::int32_t clamped(std::uint64_t value)
{
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Example: " 30 " gives 30 s; empty text, "0", "-5" or text parseDecimal cannot read give 60 s;
// "100000" is capped at 86400 s.
std::chrono::seconds timeLimitOf(std::string_view text)
{
    const auto seconds = platform::parseDecimal(platform::trimmed(text));
    if (!seconds || *seconds <= 0)
        return DefaultTimeLimit;
    return std::min(std::chrono::seconds(*seconds), LongestTimeLimit);
}

// A relative remote name lies below the server's address or folder when one is given.
std::string sourceOf(std::string_view server, std::string_view remote)
{
    server = platform::trimmed(server);
    const bool relative = !schemeOf(remote) && !(remote.size() > 0 && platform::isSeparator(remote.front()))
        && !platform::startsWithDrive(remote);
    const std::string joined = relative && !server.empty() ? platform::joinPath(server, remote) : std::string(remote);
    // Browsers read "\" in an http address as "/" too.
    return platform::normalizeSeparators(joined);
}

void download(std::intptr_t window, const std::string& source, const std::string& localArchive,
              std::chrono::seconds limit, bool quiet, Fetched& fetched)
{
    // A source with a scheme must be http or https; a source without one is a local path, handed
    // to copyFile.
    const auto scheme = schemeOf(source);
    const bool http = scheme && (platform::equalsNoCase(*scheme, "http") || platform::equalsNoCase(*scheme, "https"));
    if (scheme && !http)
        throw Failure("only http and https addresses can be fetched, not " + inQuotes(addressForMessages(source)));
    const std::string name = platform::fileNameOf(localArchive);
    if (name.empty() || name == "." || name == "..")
        throw Failure("the local archive " + inQuotes(localArchive) + " names no file");
    // A bare file name is placed in the current folder.
    const std::string folderPath = platform::folderOf(localArchive).empty() ? "./" : platform::folderOf(localArchive);
    // The folder's descriptor is handed to PendingFile; it is declared before the file, so it
    // stays open until the file is destroyed.
    const UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        throw systemFailure("cannot open the folder " + inQuotes(folderPath), errno);

    // 0600: the file is readable and writable only by its owner.
    PendingFile file(folder.get(), folderPath, name, 0600);
    ProgressWindow progressWindow(window, platform::fileNameOf(addressForMessages(source)), quiet);
    const ProgressFunction progress = [&](std::uint64_t received, std::uint64_t total) {
        return progressWindow.update(received, total);
    };
    if (http)
        fetchHttp(source, file, limit, progress, fetched);
    else
        copyFile(source, file, limit, progress, fetched);
    // Only a transfer that returned without throwing reaches commit; on an exception the pending
    // file is never committed.
    file.commit();
}

} // namespace

KWDOWNLOAD_EXPORT int CompareFileToDown(const char* stamp, const char* localFile)
{
    try {
        // 1 asks the caller to fetch the file.
        return mustReplace(textOf(stamp), textOf(localFile)) ? 1 : 0;
    } catch (...) {
        // Without an answer, the file is fetched again: the download then says what fails.
        return 1;
    }
}

KWDOWNLOAD_EXPORT int KWDownLoadFileEx(int window, const char* server, const char* /*folder*/,
                                       const char* timeoutSeconds, const char* remoteArchive,
                                       const char* localArchive, std::int32_t* bytes, char* message,
                                       std::int32_t* status, unsigned char quiet)
{
    // Declared outside the work, so that the count and status reach the caller even when the work
    // fails.
    Fetched fetched;
    const int result = reporting(message, [&] {
        if (textOf(remoteArchive).empty())
            throw Failure("no remote archive given");
        if (textOf(localArchive).empty())
            throw Failure("no local archive given");
        download(window, sourceOf(textOf(server), textOf(remoteArchive)),
                 platform::normalizeSeparators(textOf(localArchive)), timeLimitOf(textOf(timeoutSeconds)), quiet != 0,
                 fetched);
    });
    // A failed download reports 0 bytes although fetched.bytes counts what arrived; the status is
    // given either way.
    if (bytes)
        *bytes = result ? clamped(fetched.bytes) : 0;
    if (status)
        *status = static_cast<std::int32_t>(fetched.status);
    return result;
}

KWDOWNLOAD_EXPORT int UnZipFilesOrDir(const char* archive, const char* targetFolder, char* message,
                                      std::int32_t* files)
{
    // Stays 0 when the work fails before unzipArchive returns, and that 0 is then reported through
    // files.
    int written = 0;
    const int result = reporting(message, [&] {
        if (textOf(archive).empty())
            throw Failure("no archive given");
        if (textOf(targetFolder).empty())
            throw Failure("no target folder given");
        written = unzipArchive(platform::normalizeSeparators(textOf(archive)),
                               platform::normalizeSeparators(textOf(targetFolder)));
    });
    if (files)
        *files = written;
    return result;
}

KWDOWNLOAD_EXPORT int KWGetAddress(const char* address, const char* timeoutSeconds, char* message,
                                   std::int32_t* status)
{
    Fetched fetched;
    const int result = reporting(message, [&] {
        if (textOf(address).empty())
            throw Failure("no address given");
        reachHttp(std::string(textOf(address)), timeLimitOf(textOf(timeoutSeconds)), fetched);
    });
    // The status is set on failure too, and is 0 when no answer came.
    if (status)
        *status = static_cast<std::int32_t>(fetched.status);
    return result;
}
