#pragma once

namespace corvane::module {

/// Which settings a localisation component reads: the client's ("CorvaneC.ini",
/// ClientPath) or the server's ("CorvaneS.ini", ServerPath).
enum class TDesignType { dtClient, dtServer };

} // namespace corvane::module
