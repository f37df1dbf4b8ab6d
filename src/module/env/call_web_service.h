#pragma once

#include <string>

namespace corvane::module {

/// Calls the operation of the web service at the address with the request text through
/// the outside library "CallWebService.dll", which writes the service's answer into a
/// temporary answer file. The answer is that file's lines, each ended by CR-LF; empty
/// when the library or its export is missing or the service answered with nothing. The answer file
/// has a name of its own (created exclusively, mode 0600, "~Tarvo_" in the temporary
/// folder) and is removed afterwards, whatever happened. Raises, with why, when the
/// library reports a failed call, or when the answer file cannot be created or read.
std::string CallWebService(const std::string& address, const std::string& operation, const std::string& request);

} // namespace corvane::module
