#pragma once

// Plain-text alert logs in a "Log" folder: technical failures of background services
// are written here instead of being shown. Every line is one open-append-close cycle,
// so a line is on disk when the call returns. No writer ever throws.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

/// Appends "[YYYY/MM/DD hh:nn:ss:zzz] text" to InstallFolder()/Log (the running program's
/// folder when no installation folder is set), file "Alert_" + logName + "_" + stamp, with
/// ".log" unless logName holds a ".". Period "M" stamps YYYYMM, "Y" YYYY, any other YYYYMMDD.
bool WriteAlertLog(std::string_view logName, std::string_view text, std::string_view period);
/// As WriteAlertLog, always in the running program's folder.
bool WriteUpdaterLog(std::string_view logName, std::string_view text, std::string_view period);
/// Appends "[date time] text" to Alert_RuRAZIradizezu_YYYYMMDD.log in the Log folder of the
/// installation folder, else of the user's state folder (never a shared temporary folder).
bool WriteGeneratorLog(std::string_view text);
/// A group of generator-log lines: a heading naming the source, the error's type and
/// message when an error is given, and the programmer's message when it is not blank.
void WriteErrorReport(const std::exception* error, std::string_view source, std::string_view message);

namespace detail {
// The writers at a given time (a day count), so that file names and stamps can be checked.
bool writeAlertLogAt(std::string_view logName, std::string_view text, std::string_view period, double now);
bool writeUpdaterLogAt(std::string_view logName, std::string_view text, std::string_view period, double now);
bool writeGeneratorLogAt(std::string_view text, double now);
void writeErrorReportAt(const std::exception* error, std::string_view source, std::string_view message, double now);

/// "Alert_libstrs_20240305.log" for the log name, period and time.
std::string alertLogFileName(std::string_view logName, std::string_view period, double now);
/// The base folders in which the generator log's "Log" folder is tried, in order, each
/// ending with "/": the installation folder, the user's state folder + "corvane/", the
/// running program's folder.
std::vector<std::string> generatorLogBaseFolders();
/// Appends the bytes in one write() to the file, creating it (0640) when missing; a link
/// in its place is not followed.
bool appendToFile(const std::string& file, std::string_view bytes);
} // namespace detail

} // namespace corvane::config
