#pragma once

#include <iosfwd>

namespace corvane::shell {

struct ShellOptions;

/// corvane-shell --unattended: the path a person takes, without one. Logs in through
/// the login dialog, shows the program list, submits the batch job when one is given,
/// then fills the program's form by hand through the scripted dialog service (an
/// institution range from the lookup window, the print date from the date picker) and
/// presses OK. Prints each step and the request numbers on `out`; with --screenshots
/// saves login.png, programs.png, lookup.png, date-picker.png and form.png there.
int runUnattended(const ShellOptions& options, std::ostream& out, std::ostream& err);

} // namespace corvane::shell
