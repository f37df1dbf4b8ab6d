#pragma once

#include <iosfwd>

namespace corvane::shell {

struct BatchRequest;
class ShellSession;
struct ShellOptions;

/// corvane-shell --batch: logs in, creates the program's form without showing it,
/// sets the named conditions, passes the host request (mode 2), and prints the request
/// number on `out`; every failure is a clear line on `err`. The ExitCode says whether
/// the job was submitted.
int runBatch(const ShellOptions& options, std::ostream& out, std::ostream& err);

/// The submission itself within a logged-in session (also the unattended run's).
int submitBatch(ShellSession& session, const BatchRequest& request, std::ostream& out, std::ostream& err);

} // namespace corvane::shell
