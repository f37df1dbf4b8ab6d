/*
 * Moves one source into a PendingFile, either by reading a local file in 64 KiB pieces or by an
 * HTTP(S) GET through libcurl, and can also probe an address without keeping its answer. Both
 * transfers add to the caller's Fetched as bytes arrive, so its count and status are known even
 * after a failure. Both ask the ProgressFunction before going on and raise Failure with
 * CancelledText when it answers false. The libcurl callbacks receive and report reach the transfer
 * through a shared Transfer record and turn failures into flags, because exceptions must not cross
 * libcurl; fetchHttp then maps the libcurl code and these flags to one Failure message. Messages
 * show addresses only through addressForMessages.
 */
#include "libs/downloader/fetch.h"

#include "libs/downloader/failure.h"
#include "libs/downloader/pending_file.h"
#include "libs/downloader/unique_fd.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::downloader {

namespace {

// Example: a 60 s limit after 1024 bytes gives "not complete within the time limit of 60 s (1024
// bytes received)".
std::string timeLimitText(std::chrono::seconds limit, std::uint64_t received)
{
    return "not complete within the time limit of " + std::to_string(limit.count()) + " s ("
        + std::to_string(received) + " bytes received)";
}

// libcurl's global state, set up on first use and released when this library is unloaded
// (libcurl counts the set-ups of all its users in the process).
class CurlLibrary {
public:
    // Keeps the result of curl_global_init so that cleanup runs only after a set-up that
    // succeeded, and so that ready() can refuse new clients when it failed.
    CurlLibrary() : m_code(curl_global_init(CURL_GLOBAL_DEFAULT)) {}
    ~CurlLibrary()
    {
        if (m_code == CURLE_OK)
            curl_global_cleanup();
    }
    // Not copyable, so no copy's destructor can call curl_global_cleanup a second time.
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool ready() const { return m_code == CURLE_OK; }

private:
    CURLcode m_code;
};

using HttpClient = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// Turns an option that libcurl refuses into a Failure naming the shown address, instead of a
// transfer that runs without that setting.
template<typename Value>
void setOption(const HttpClient& curl, const std::string& shown, CURLoption option, Value value)
{
    if (curl_easy_setopt(curl.get(), option, value) != CURLE_OK)
        throw Failure(shown + ": the HTTP client cannot be set up");
}

/// A client for one HTTP(S) transfer of `address` within `limit`: redirects only to http
/// and https (at most ten), certificates checked, errors written to `errorText`.
HttpClient startHttpClient(const std::string& address, const std::string& shown, std::chrono::seconds limit,
                           char* errorText)
{
    // A function-local static, so the global set-up runs once, on the first client, even with
    // several threads, and is undone when static objects are destroyed.
    static CurlLibrary library;
    // When the global set-up failed, no handle is made, and the null client is reported as a start
    // failure just below.
    HttpClient curl(library.ready() ? curl_easy_init() : nullptr, &curl_easy_cleanup);
    if (!curl)
        throw Failure(shown + ": the HTTP client cannot start");
    setOption(curl, shown, CURLOPT_URL, address.c_str());
    // Only http and https are allowed for the first request and for every redirect, so a redirect
    // cannot lead the transfer to another scheme.
    setOption(curl, shown, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(curl, shown, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl, shown, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(curl, shown, CURLOPT_MAXREDIRS, 10L);
    // Both the peer's certificate and its host name are checked; 2 is the value that makes libcurl
    // compare the name with the certificate.
    setOption(curl, shown, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl, shown, CURLOPT_SSL_VERIFYHOST, 2L);
    // The whole transfer, redirects included, must end within the limit; 60 s becomes 60000 ms.
    setOption(curl, shown, CURLOPT_TIMEOUT_MS, static_cast<long>(std::chrono::milliseconds(limit).count()));
    // Keeps libcurl from using signals for its timeouts, which matters in a process with several
    // threads.
    setOption(curl, shown, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, shown, CURLOPT_USERAGENT, "KWDownLoad");
    // libcurl writes its detailed error text into this buffer for as long as the client lives; the
    // callers declare the buffer before the client, so it is destroyed after it.
    setOption(curl, shown, CURLOPT_ERRORBUFFER, errorText);
    return curl;
}

// Shared by receive and report through libcurl's user pointer; it holds references to the caller's
// objects, so it must not outlive the fetchHttp call. cancelled and writeError record why a
// callback stopped the transfer, so that fetchHttp can tell a user's cancel or a failed write from
// libcurl's own errors.
struct Transfer {
    PendingFile& target;
    const ProgressFunction& progress;
    Fetched& fetched;
    bool cancelled = false;
    std::optional<std::string> writeError;
};

// No exception may pass through libcurl: a failure stops the transfer and is kept.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    try {
        // An exception from the write is kept as text; returning 0 instead of size * count makes
        // libcurl stop with CURLE_WRITE_ERROR.
        transfer.target.write(data, size * count);
    } catch (const std::exception& e) {
        transfer.writeError = e.what();
        return 0;
    }
    // Bytes are counted only after they were written, so fetched.bytes is what reached the file.
    transfer.fetched.bytes += size * count;
    return size * count;
}

// libcurl's transfer-info callback: total is 0 while the size is unknown, as ProgressFunction
// expects, and the two upload counts are ignored. A non-zero return aborts the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int report(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(context);
    try {
        if (transfer.progress
            && !transfer.progress(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total))) {
            transfer.cancelled = true;
            return 1;
        }
    } catch (const std::exception&) {
        // A progress window that fails is no reason to fail the download.
    }
    return 0;
}

} // namespace

std::optional<std::string> schemeOf(std::string_view source)
{
    const std::size_t end = source.find("://");
    // One letter before ":" is a drive ("C://x"), not a scheme.
    if (end == std::string_view::npos || end < 2)
        return std::nullopt;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = source[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return std::nullopt;
    }
    return std::string(source.substr(0, end));
}

std::string addressForMessages(std::string_view address)
{
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return std::string(address);
    // The query and fragment go first, so an "@" or "/" inside them is never taken for part of the
    // authority.
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t hostStart = scheme + 3;
    const std::size_t pathStart = std::min(address.find('/', hostStart), address.size());
    const std::string_view authority = address.substr(hostStart, pathStart - hostStart);
    // The last "@" is taken, so a user part that itself contains "@" is removed whole.
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(address);
    return std::string(address.substr(0, hostStart)) + std::string(authority.substr(at + 1))
        + std::string(address.substr(pathStart));
}

void copyFile(const std::string& path, PendingFile& target, std::chrono::seconds limit,
              const ProgressFunction& progress, Fetched& fetched)
{
    // The deadline is checked only between reads, so one slow read can run past it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // When no match regardless of case is found, the path is opened as given, so the error of open
    // names the failure.
    const auto found = platform::resolvePathNoCase(path);
    // Not blocking, so that a FIFO of that name cannot hold the call.
    const UniqueFd source(open((found ? found->string() : path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!source || fstat(source.get(), &status) != 0)
        throw systemFailure("cannot read " + inQuotes(path), errno);
    // Only regular files are copied; a FIFO, device or folder opened above is refused before any
    // read.
    if (!S_ISREG(status.st_mode))
        throw Failure(inQuotes(path) + " is not a file");

    // This size only feeds the progress total; the loop reads until end of file, so a file that
    // changes meanwhile is copied as it then is.
    const auto total = static_cast<std::uint64_t>(status.st_size);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        if (progress && !progress(fetched.bytes, total))
            throw Failure(CancelledText);
        if (std::chrono::steady_clock::now() > deadline)
            throw Failure(inQuotes(path) + ": " + timeLimitText(limit, fetched.bytes));
        const ssize_t count = read(source.get(), buffer.data(), buffer.size());
        // A read interrupted by a signal is retried, after passing the cancel and deadline checks
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw systemFailure("cannot read " + inQuotes(path), errno);
        if (count == 0)
            return;
        target.write(buffer.data(), static_cast<std::size_t>(count));
        fetched.bytes += static_cast<std::uint64_t>(count);
    }
}

void fetchHttp(const std::string& address, PendingFile& target, std::chrono::seconds limit,
               const ProgressFunction& progress, Fetched& fetched)
{
    const std::string shown = addressForMessages(address);
    // Starts empty, so that a message written by libcurl can be told from none at the end.
    char errorText[CURL_ERROR_SIZE] = "";
    const HttpClient curl = startHttpClient(address, shown, limit, errorText);
    Transfer transfer{target, progress, fetched, false, std::nullopt};
    const auto set = [&](CURLoption option, auto value) { setOption(curl, shown, option, value); };
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_WRITEFUNCTION, &receive);
    set(CURLOPT_WRITEDATA, &transfer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &report);
    set(CURLOPT_XFERINFODATA, &transfer);

    // Runs the whole transfer on this thread, calling receive and report as data arrives.
    const CURLcode code = curl_easy_perform(curl.get());
    // The status is read after a failure too, so the caller sees for example 404 along with the
    // message; it stays 0 when no answer arrived.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
    const std::string statusText = "HTTP status " + std::to_string(fetched.status) + " from " + shown;
    switch (code) {
    case CURLE_OK:
        // Redirects are followed, so another status than 2xx here is an answer without the file.
        if (fetched.status < 200 || fetched.status > 299)
            throw Failure(statusText);
        return;
    // FAILONERROR makes a status of 400 or more end the transfer with this code, so an error page
    // is not taken for the file.
    case CURLE_HTTP_RETURNED_ERROR:
        throw Failure(statusText);
    // Only a cancel recorded by report gives CancelledText; any other callback abort takes
    // libcurl's text below.
    case CURLE_ABORTED_BY_CALLBACK:
        if (transfer.cancelled)
            throw Failure(CancelledText);
        break;
    // A failed write is reported in the words of its own exception; without a kept text, libcurl's
    // message is used.
    case CURLE_WRITE_ERROR:
        if (transfer.writeError)
            throw Failure(*transfer.writeError);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        throw Failure(shown + ": " + timeLimitText(limit, fetched.bytes));
    default:
        break;
    }
    // libcurl's detailed text when it wrote one, otherwise the general text of the code.
    throw Failure(shown + ": " + (errorText[0] ? errorText : curl_easy_strerror(code)));
}

// Unlike a download, a probe accepts only http and https, and FAILONERROR is not set here, so an
// answer of 404 or 500 still counts as reached; only a missing or late answer fails.
void reachHttp(const std::string& address, std::chrono::seconds limit, Fetched& fetched)
{
    const std::string shown = addressForMessages(address);
    const auto scheme = schemeOf(address);
    if (!scheme || !(platform::equalsNoCase(*scheme, "http") || platform::equalsNoCase(*scheme, "https")))
        throw Failure("only http and https addresses can be reached, not " + inQuotes(shown));
    char errorText[CURL_ERROR_SIZE] = "";
    const HttpClient curl = startHttpClient(address, shown, limit, errorText);
    const auto set = [&](CURLoption option, auto value) { setOption(curl, shown, option, value); };
    // The answer is read and dropped: any status means the site is there.
    const curl_write_callback discard = [](char*, std::size_t size, std::size_t count, void* context) {
        *static_cast<std::uint64_t*>(context) += size * count;
        // Returning the full count tells libcurl every byte was taken, so the answer is read to
        // its end.
        return size * count;
    };
    set(CURLOPT_WRITEFUNCTION, discard);
    set(CURLOPT_WRITEDATA, &fetched.bytes);

    const CURLcode code = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
    // Any completed exchange returns, whatever its status; fetched.status holds that status for
    // the caller.
    if (code == CURLE_OK)
        return;
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw Failure(shown + ": " + timeLimitText(limit, fetched.bytes));
    throw Failure(shown + ": " + (errorText[0] ? errorText : curl_easy_strerror(code)));
}

} // namespace corvane::downloader
