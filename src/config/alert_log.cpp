/*
 * Writes single lines to date-stamped logs under a "Log" folder, each line in an open, append and
 * close cycle of its own. The public writers read the current time and pass it to the detail
 * writers, which take a day count, decode it, build the file name and the time stamp, and hand the
 * line to appendToFile. The generator log tries several base folders in order and uses the first
 * whose Log folder can be made. An error report is a sequence of generator-log lines. Every writer
 * catches exceptions and answers false or nothing instead.
 */
#include "config/alert_log.h"

#include "config/folder_routines.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/text.h"

#include <corvane/datetime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unistd.h>

namespace corvane::config {

namespace {

constexpr std::string_view HyphenRule = "----------------------------------";

// Date and time numbers only, so the text always fits the buffer.
template <typename... Numbers>
std::string format(const char* pattern, Numbers... numbers)
{
    // 80 bytes holds every pattern used here. snprintf truncates anything longer while n still
    // gives the untruncated length, hence the min against the buffer less its terminator.
    char buffer[80];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, numbers...);
    return n > 0 ? std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1)) : std::string();
}

std::string dateStamp(std::string_view period, const DateTimeParts& t)
{
    if (period == "M")
        return format("%.4d%.2d", t.year, t.month);
    if (period == "Y")
        return format("%.4d", t.year);
    // Period "D", an unknown letter or an empty period all give a daily stamp; for example, 5
    // March 2024 gives "20240305".
    return format("%.4d%.2d%.2d", t.year, t.month, t.day);
}

// "YYYY/MM/DD hh:nn:ss:zzz", whatever the locale says.
std::string preciseTime(const DateTimeParts& t)
{
    // %.4d and %.2d pad with zeros, so year 2024, month 3, day 5 and millisecond 7 give
    // "2024/03/05 ...:007".
    return format("%.4d/%.2d/%.2d %.2d:%.2d:%.2d:%.3d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.millisecond);
}

// The system's short date and long time.
std::string localeTime(const DateTimeParts& t)
{
    // Only the separator follows the system; the order always stays year, month, day.
    const char sep = platform::dateSeparator();
    std::string text = format("%.4d", t.year);
    text += sep;
    text += format("%.2d", t.month);
    text += sep;
    text += format("%.2d %.2d:%.2d:%.2d", t.day, t.hour, t.minute, t.second);
    return text;
}

std::string logLine(std::string_view time, std::string_view text)
{
    std::string line;
    line.reserve(time.size() + text.size() + 5);
    line += '[';
    line += time;
    line += "] ";
    line += text;
    line += "\r\n";
    return line;
}

bool writeLine(const std::string& baseFolder, const std::string& fileName, const std::string& line)
{
    const std::string folder = platform::withTrailingSeparator(baseFolder) + "Log/";
    if (!platform::ensureFolder(folder))
        return false;
    return detail::appendToFile(folder + fileName, line);
}

bool writeAlertLine(const std::string& baseFolder, std::string_view logName, std::string_view text,
                    std::string_view period, double now)
{
    const DateTimeParts t = decodeDateTime(now);
    return writeLine(baseFolder, detail::alertLogFileName(logName, period, now), logLine(preciseTime(t), text));
}

std::string typeNameOf(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. A nonzero status or a
    // null result falls back to the mangled name.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// Each line is one generator-log write and carries its own time unless a time is fixed.
void errorReport(const std::exception* error, std::string_view source, std::string_view message,
                 std::optional<double> fixedTime)
{
    try {
        const auto write = [&](std::string_view text) {
            detail::writeGeneratorLogAt(text, fixedTime ? *fixedTime : currentDateTime());
        };
        std::string heading(HyphenRule);
        // A source that is blank or holds only control characters gives a heading of two rules
        // with nothing between them.
        if (!platform::trimmedControls(source).empty()) {
            heading += " on ";
            heading += source;
            heading += ' ';
        }
        heading += HyphenRule;
        write(heading);
        if (error) {
            write("讯息信息:");
            // The message goes in unchanged, whatever it holds ("%" included).
            write("Exception is " + typeNameOf(*error) + "\r\nMessage 01: " + error->what());
            write("ErrorMessage Count: 1");
        }
        if (!platform::trimmedControls(message).empty())
            write("Programer Message: " + std::string(message));
    } catch (...) {
        // a report that cannot be written is skipped
    }
}

} // namespace

namespace detail {

std::string alertLogFileName(std::string_view logName, std::string_view period, double now)
{
    std::string name = "Alert_";
    name += logName;
    name += '_';
    name += dateStamp(period, decodeDateTime(now));
    // A log name holding a dot is taken to carry its own extension, so "app.txt" gives
    // "Alert_app.txt_20240305".
    if (logName.find('.') == std::string_view::npos)
        name += ".log";
    return name;
}

std::vector<std::string> generatorLogBaseFolders()
{
    // Never a shared temporary folder: another user could plant a file of the log's fixed
    // name there (a link to a file of ours).
    std::vector<std::string> folders;
    if (const std::string install = InstallFolder(); !install.empty())
        folders.push_back(platform::withTrailingSeparator(install));
    if (const std::string state = platform::userStateFolder(); !state.empty())
        folders.push_back(state + "corvane/");
    // The running program's folder is always appended last, so the list is never empty.
    folders.push_back(platform::runningProgramFolder());
    return folders;
}

bool appendToFile(const std::string& file, std::string_view bytes)
{
    // Owner and group only; a link in the log's place is never followed.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
    if (fd < 0)
        return false;
    // One write() per line: with O_APPEND the kernel places the whole line at the end
    // of the file, so lines of two processes writing the same log never interleave.
    bool ok = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A partial write continues from where it stopped, and EINTR retries the same call. Zero
        // bytes written counts as failure, so the loop cannot spin forever.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // An error from close makes the call report failure even when every byte was written.
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

bool writeAlertLogAt(std::string_view logName, std::string_view text, std::string_view period, double now)
{
    try {
        std::string base = InstallFolder();
        if (base.empty())
            base = platform::runningProgramFolder();
        return writeAlertLine(base, logName, text, period, now);
    } catch (...) {
        return false;
    }
}

bool writeUpdaterLogAt(std::string_view logName, std::string_view text, std::string_view period, double now)
{
    try {
        return writeAlertLine(platform::runningProgramFolder(), logName, text, period, now);
    } catch (...) {
        return false;
    }
}

bool writeGeneratorLogAt(std::string_view text, double now)
{
    try {
        const DateTimeParts t = decodeDateTime(now);
        // The generator log is always daily; no period applies to it.
        const std::string fileName = format("Alert_RuRAZIradizezu_%.4d%.2d%.2d.log", t.year, t.month, t.day);
        const std::string line = logLine(localeTime(t), text);
        for (const std::string& base : generatorLogBaseFolders()) {
            // The first base whose Log folder exists or can be made is used. A failed write there
            // returns false and does not try the next base.
            if (platform::ensureFolder(platform::withTrailingSeparator(base) + "Log/"))
                return writeLine(base, fileName, line);
        }
        return false;
    } catch (...) {
        return false;
    }
}

void writeErrorReportAt(const std::exception* error, std::string_view source, std::string_view message, double now)
{
    // now is passed as the fixed time, so every line of one report carries the same stamp.
    errorReport(error, source, message, now);
}

} // namespace detail

bool WriteAlertLog(std::string_view logName, std::string_view text, std::string_view period)
{
    return detail::writeAlertLogAt(logName, text, period, currentDateTime());
}

bool WriteUpdaterLog(std::string_view logName, std::string_view text, std::string_view period)
{
    return detail::writeUpdaterLogAt(logName, text, period, currentDateTime());
}

bool WriteGeneratorLog(std::string_view text)
{
    return detail::writeGeneratorLogAt(text, currentDateTime());
}

void WriteErrorReport(const std::exception* error, std::string_view source, std::string_view message)
{
    // With no fixed time, each line reads the clock when it is written.
    errorReport(error, source, message, std::nullopt);
}

} // namespace corvane::config
