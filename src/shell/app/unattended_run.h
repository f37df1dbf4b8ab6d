#pragma once

#include <iosfwd>

namespace corvane::shell {

struct ShellOptions;

/// corvane-shell --unattended: the path a person takes, without one. Logs in through
/// the login dialog, shows the program list, submits the batch job when one is given,
/// then runs the program and does on its form what the form script says (FormScript:
/// properties set, rows chosen in the lookup window, a day in the date picker, buttons
/// clicked), through the scripted dialog service. Prints each step and the request numbers on `out`; with --screenshots
/// saves login.png, programs.png, lookup.png, date-picker.png and form.png there.
int runUnattended(const ShellOptions& options, std::ostream& out, std::ostream& err);

} // namespace corvane::shell
