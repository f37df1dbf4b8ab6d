#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace corvane::downloader {

/// Why an export failed, in words for its message buffer; caught at the export.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// `what` followed by the text of a system error number: "cannot read \"x\": No such file".
inline Failure systemFailure(const std::string& what, int error)
{
    return Failure(what + ": " + std::generic_category().message(error));
}

/// A path or name in a message.
inline std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace corvane::downloader
