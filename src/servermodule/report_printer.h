#pragma once

#include "servermodule/report_document.h"

#include <optional>
#include <string>

namespace corvane::servermodule {

/// What became of a direct print.
struct PrintOutcome {
    enum class State { Printed, NoPrinter, Failed };
    State state = State::NoPrinter;
    std::string printer; ///< the default printer's name
    std::string error;   ///< why it failed
};

/// Prints the report's pages on the default printer of the print system (the same
/// pages as the PDF). Without a default printer nothing is printed. Needs a
/// QGuiApplication.
PrintOutcome printReport(const ReportDocument& document);

} // namespace corvane::servermodule
