#pragma once

#include "servermodule/report_document.h"

#include <string>

class QPagedPaintDevice;

namespace corvane::servermodule {

/// Lays the list out on the device's pages (A4 landscape, 12 mm margins) and paints them: on every page the company,
/// the title, the print date and the conditions, the column headings, the rows (a long
/// text wraps within its column, at most three lines, the last one cut with "…"), and
/// "page n of m" at the foot; the note and sign-in blocks at the foot of every page or
/// once after the list, as their boxes say. The device gets the report's page layout.
/// Needs a QGuiApplication (fonts); raises std::runtime_error when painting cannot start.
void paintReport(const ReportDocument& document, QPagedPaintDevice& device);

/// The report as a PDF document, its text readable back as printed (pdf_text_map.h).
std::string pdfReport(const ReportDocument& document);

} // namespace corvane::servermodule
