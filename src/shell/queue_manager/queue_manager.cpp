/*
 * Implements the job-queue manager's OpenReport. It takes the run record from the request, finds
 * that user's newest report file for the report key under the reports folder, and starts the
 * desktop viewer on it. The constructor registers OpenReport as the single dispatch method, and
 * each call returns one of the status codes.
 */
#include "shell/queue_manager/queue_manager.h"

#include "config/report_files.h"
#include "platform/report_viewer.h"
#include "platform/text.h"

#include <system_error>
#include <vector>

namespace corvane::shell {

namespace {

// Indexes from the array's lower bound, so index 1 is the second element whatever the bounds are;
// a nested array there reads as empty text.
std::string textAt(const Variant& array, std::int32_t index)
{
    const Variant& value = array.at(array.lowBound() + index);
    return value.isArray() ? std::string() : value.toText();
}

} // namespace

QueueManager::QueueManager(std::filesystem::path reportsFolder)
    : DispatchObject(QueueManagerClassName)
    , m_reportsFolder(std::move(reportsFolder))
{
    addMethod("OpenReport", [this](std::vector<Variant>& args) {
        expectArgs("OpenReport", args, 1);
        return Variant(OpenReport(args[0]));
    });
}

int QueueManager::OpenReport(const Variant& request)
{
    std::string user, reportKey;
    try {
        // Element 0 of the request is the run array, whose element 1 is the report key and element
        // 2 the user. Any exception while reading them, such as from a too-short array, answers
        // BadRequest.
        const Variant& run = request.at(request.lowBound());
        reportKey = textAt(run, 1);
        user = textAt(run, 2);
    } catch (const std::exception&) {
        return BadRequest;
    }
    const auto report = findReport(user, reportKey);
    if (!report)
        return NoSuchReport;
    const auto viewer = platform::reportViewer();
    return viewer && platform::startViewer(*viewer, *report) ? Opened : NoViewer;
}

std::optional<std::filesystem::path> QueueManager::findReport(const std::string& user, const std::string& reportKey) const
{
    std::error_code ec;
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime;
    // Iterator errors go into ec instead of being thrown, so an unreadable reports folder gives no
    // report rather than an exception.
    for (const auto& company : std::filesystem::directory_iterator(m_reportsFolder, ec)) {
        const auto folder = config::reportFolder(m_reportsFolder, company.path().filename().string(), user, reportKey);
        if (!folder || !std::filesystem::is_directory(*folder, ec))
            continue;
        // Within one report folder the first extension that has a file wins, PDF before HTML
        // before CSV, and only that file's time is compared across companies.
        for (const char* extension : {".pdf", ".html", ".csv"}) {
            std::optional<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(*folder, ec))
                if (entry.is_regular_file(ec) && platform::equalsNoCase(entry.path().extension().string(), extension))
                    found = entry.path();
            if (!found)
                continue;
            const auto time = std::filesystem::last_write_time(*found, ec);
            // The first file found sets newestTime, so the comparison never reads it unset.
            if (!newest || time > newestTime) {
                newest = found;
                newestTime = time;
            }
            break;
        }
    }
    return newest;
}

} // namespace corvane::shell
