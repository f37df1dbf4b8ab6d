/*
 * Prints the report on the print system's default printer by painting it through paintReport into
 * a high-resolution QPrinter, and sums up the result in a PrintOutcome.
 */
#include "servermodule/report_printer.h"

#include "servermodule/pdf_report.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <exception>

namespace corvane::servermodule {

PrintOutcome printReport(const ReportDocument& document)
{
    PrintOutcome outcome;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no usable default printer the outcome keeps its NoPrinter state and an empty printer
    // name.
    if (info.isNull() || info.printerName().isEmpty())
        return outcome;
    outcome.printer = info.printerName().toStdString();
    try {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(QString::fromStdString(document.title));
        paintReport(document, printer);
        if (printer.printerState() == QPrinter::Error) {
            outcome.state = PrintOutcome::State::Failed;
            outcome.error = "the print system refused the job";
            return outcome;
        }
        outcome.state = PrintOutcome::State::Printed;
    } catch (const std::exception& error) {
        outcome.state = PrintOutcome::State::Failed;
        outcome.error = error.what();
    }
    return outcome;
}

} // namespace corvane::servermodule
