#pragma once

#include <corvane/variant.h>

#include <string>

namespace corvane::servermodule {

/// How a run ended: whether the report files were written, and the message that says
/// how many institutions were listed and where the files are, or why the run failed.
struct RunOutcome {
    bool written = false;
    std::string message;
};

/// One run of the financial-institution list with a run array: reads it, selects the
/// institutions the user may see from the company database of the server settings, and
/// writes the report's files into the run's report folder: BANKLIST.csv and BANKLIST.pdf
/// always, BANKLIST.html when the user asked for the web page, BANKLIST.json for the web
/// report ("CR"); prints the PDF's pages when the user asked for direct print. Never
/// raises.
RunOutcome runReport(const Variant& runArray) noexcept;

} // namespace corvane::servermodule
