/*
 * Sends one SOAP-style POST through libcurl and streams the answer body into a descriptor the
 * caller has opened. postRequest builds a libcurl handle on a once-per-process libcurl set-up,
 * adds three headers and the protocol, redirect, TLS, time and size limits, then runs the
 * transfer. During the transfer, receive appends each chunk through a shared Transfer record.
 * Every failure leaves as a CallFailure whose CallWebServiceResult code comes from the libcurl
 * result and from any text receive kept.
 */
#include "libs/webservice/post_request.h"

#include "libs/webservice/call_web_service_api.h"

#include <curl/curl.h>

#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

namespace corvane::webservice {

namespace {

// libcurl's global state, set up on first use (libcurl counts the set-ups of all its
// users in the process).
class CurlLibrary {
public:
    CurlLibrary() : m_code(curl_global_init(CURL_GLOBAL_DEFAULT)) { }
    ~CurlLibrary()
    {
        if (m_code == CURLE_OK)
            curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool ready() const { return m_code == CURLE_OK; }

private:
    CURLcode m_code;
};

// Shared with receive through CURLOPT_WRITEDATA; failure holds receive's reason, which postRequest
// prefers over libcurl's own message.
struct Transfer {
    int fd;
    long maxAnswer;
    long written = 0;
    std::optional<std::string> failure;
};

// No exception may pass through libcurl: a failure stops the transfer and is kept.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // The whole chunk is refused before any of it is written: with a limit of 8388608 and 8388000
    // bytes written, a 16384-byte chunk gives 8404384 and fails, so the file never holds more than
    // the limit.
    if (transfer.written + static_cast<long>(bytes) > transfer.maxAnswer) {
        transfer.failure = "the answer is larger than " + std::to_string(transfer.maxAnswer) + " bytes";
        // Returning fewer bytes than offered makes libcurl stop with CURLE_WRITE_ERROR.
        return 0;
    }
    std::size_t done = 0;
    while (done < bytes) {
        // write may take only part of the chunk, so the loop goes on from where it stopped; an
        // interrupted call is retried, while an error or a zero-byte write gives up.
        const ssize_t n = write(transfer.fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            transfer.failure = "the answer file cannot be written";
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    transfer.written += static_cast<long>(bytes);
    return bytes;
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

HeaderList append(HeaderList list, const std::string& header)
{
    // On failure curl_slist_append returns NULL and leaves the list as it was, so the exception
    // unwinds through list, which still frees the old nodes.
    curl_slist* longer = curl_slist_append(list.get(), header.c_str());
    if (!longer)
        throw CallFailure(CallWebServiceFailed, "out of memory");
    (void)list.release();
    return HeaderList(longer, &curl_slist_free_all);
}

} // namespace

void postRequest(const std::string& address, const std::string& operation, const std::string& request, int answerFd,
                 const PostLimits& limits)
{
    // Set up once per process; if that set-up failed, every call fails just below.
    static CurlLibrary library;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(library.ready() ? curl_easy_init() : nullptr,
                                                                    &curl_easy_cleanup);
    if (!curl)
        throw CallFailure(CallWebServiceFailed, "the HTTP client cannot start");
    // The scheme of the address decides which one redirects may go to: never from https
    // down to http.
    const bool secure = address.size() >= 8 && curl_strnequal(address.c_str(), "https://", 8);
    const char* protocols = secure ? "https" : "http";

    // The operation goes inside a quoted header value: no line breaks may reach it.
    if (operation.find_first_of("\r\n\"") != std::string::npos)
        throw CallFailure(CallWebServiceBadArguments, "the operation name holds a line break or a quote");
    HeaderList headers(nullptr, &curl_slist_free_all);
    headers = append(std::move(headers), "Content-Type: text/xml; charset=utf-8");
    headers = append(std::move(headers), "SOAPAction: \"" + operation + "\"");
    // An empty Expect header keeps libcurl from sending Expect: 100-continue and waiting for the
    // server before the body.
    headers = append(std::move(headers), "Expect:");

    Transfer transfer{answerFd, limits.maxAnswer, 0, std::nullopt};
    // Starts empty so that the choice of text below can tell whether libcurl wrote into it.
    char errorText[CURL_ERROR_SIZE] = "";
    const auto set = [&](CURLoption option, auto value) {
        if (curl_easy_setopt(curl.get(), option, value) != CURLE_OK)
            throw CallFailure(CallWebServiceFailed, "the HTTP client cannot be set up");
    };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    // A POST stays a POST with its body across 301, 302 and 303.
    set(CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    set(CURLOPT_MAXFILESIZE, limits.maxAnswer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, "CallWebService");
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, request.c_str());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    set(CURLOPT_WRITEFUNCTION, &receive);
    set(CURLOPT_WRITEDATA, &transfer);

    // With the options above, FAILONERROR turns a status of 400 or more into
    // CURLE_HTTP_RETURNED_ERROR, and MAXFILESIZE lets libcurl itself refuse an answer over the
    // limit. POSTFIELDS is not copied, so request has to live through this call.
    const CURLcode code = curl_easy_perform(curl.get());
    if (code == CURLE_OK)
        return;
    const std::string why = transfer.failure ? *transfer.failure : errorText[0] ? errorText : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        throw CallFailure(CallWebServiceNoConnection, why);
    case CURLE_OPERATION_TIMEDOUT:
        throw CallFailure(CallWebServiceTimedOut, why);
    case CURLE_HTTP_RETURNED_ERROR:
        throw CallFailure(CallWebServiceHttpError, why);
    case CURLE_FILESIZE_EXCEEDED:
        throw CallFailure(CallWebServiceTooLarge, why);
    // Both refusals from receive arrive as a write error; the stored text tells the size limit
    // apart from the file, and a write error with no stored text counts as the file's.
    case CURLE_WRITE_ERROR:
        throw CallFailure(transfer.failure && transfer.failure->starts_with("the answer is larger")
                              ? CallWebServiceTooLarge
                              : CallWebServiceBadArguments,
                          why);
    default:
        throw CallFailure(CallWebServiceFailed, why);
    }
}

} // namespace corvane::webservice
