#pragma once

// The export of CallWebService.so, the web-service library: the module hands it a
// service address, an operation, a request text and the name of an answer file that it
// has created, and reads the service's answer from that file afterwards. Texts are
// NUL-terminated UTF-8.
//
// CallWebServiceFx(address, operation, request, answerFile): POSTs the request as the
//   body (Content-Type "text/xml; charset=utf-8", header SOAPAction with the operation in
//   double quotes) to the http:// or https:// address and writes the answer body into the
//   answer file. Returns CallWebServiceOk (1) when the answer was written; otherwise one
//   of the failure codes below, leaving the file empty: an address of another scheme, no connection within 10 s, no complete answer
//   within 60 s (or $CORVANE_WEBSERVICE_TIMEOUT seconds, 1 to 600), an HTTP status of 400 or more, an answer larger than
//   CallWebServiceMaxAnswer bytes, a TLS peer that does not verify, a redirect to another
//   scheme or more than 5 redirects, or an answer file that is not a regular file that
//   can be written (it is never followed through a symbolic link). NULL arguments fail.
//   No exception leaves the library.

extern "C" {
using CallWebServiceFxFunction = int (*)(const char* address, const char* operation, const char* request,
                                         const char* answerFile);

int CallWebServiceFx(const char* address, const char* operation, const char* request, const char* answerFile);
}

/// What CallWebServiceFx returns.
enum CallWebServiceResult : int {
    CallWebServiceOk = 1,
    CallWebServiceBadArguments = 0, ///< a NULL argument, or an answer file that cannot be written
    CallWebServiceNoConnection = -1, ///< the address cannot be resolved or reached
    CallWebServiceTimedOut = -2,
    CallWebServiceHttpError = -3, ///< an HTTP status of 400 or more
    CallWebServiceTooLarge = -4,
    CallWebServiceFailed = -5, ///< anything else: TLS, a refused redirect, a broken answer
};

/// The largest answer the library writes; a longer one fails the call.
inline constexpr long CallWebServiceMaxAnswer = 8L * 1024 * 1024;
