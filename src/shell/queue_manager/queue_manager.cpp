#include "shell/queue_manager/queue_manager.h"

#include "config/report_files.h"
#include "platform/text.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <vector>

extern char** environ;

namespace corvane::shell {

namespace {

std::optional<std::filesystem::path> onPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? std::optional<std::filesystem::path>(program) : std::nullopt;
    const char* path = std::getenv("PATH");
    for (const std::string& folder : platform::split(path ? path : "/usr/bin:/bin", ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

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
        const Variant& run = request.at(request.lowBound());
        reportKey = textAt(run, 1);
        user = textAt(run, 2);
    } catch (const std::exception&) {
        return BadRequest;
    }
    const auto report = findReport(user, reportKey);
    if (!report)
        return NoSuchReport;
    const auto viewer = reportViewer();
    return viewer && startViewer(*viewer, *report) ? Opened : NoViewer;
}

std::optional<std::filesystem::path> QueueManager::findReport(const std::string& user, const std::string& reportKey) const
{
    std::error_code ec;
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime;
    for (const auto& company : std::filesystem::directory_iterator(m_reportsFolder, ec)) {
        const auto folder = config::reportFolder(m_reportsFolder, company.path().filename().string(), user, reportKey);
        if (!folder || !std::filesystem::is_directory(*folder, ec))
            continue;
        for (const char* extension : {".pdf", ".html", ".csv"}) {
            std::optional<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(*folder, ec))
                if (entry.is_regular_file(ec) && platform::equalsNoCase(entry.path().extension().string(), extension))
                    found = entry.path();
            if (!found)
                continue;
            const auto time = std::filesystem::last_write_time(*found, ec);
            if (!newest || time > newestTime) {
                newest = found;
                newestTime = time;
            }
            break;
        }
    }
    return newest;
}

std::optional<std::filesystem::path> reportViewer()
{
    const char* chosen = std::getenv("CORVANE_REPORT_VIEWER");
    return onPath(chosen && *chosen ? chosen : "xdg-open");
}

bool startViewer(const std::filesystem::path& viewer, const std::filesystem::path& file)
{
    // The viewer gets the file as its one argument, never through a shell; a child in
    // between lets it run on after us without leaving a zombie behind.
    const std::string program = viewer.string();
    const std::string argument = file.string();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
        pid_t viewerPid = 0;
        const int started = posix_spawn(&viewerPid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        _exit(started == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace corvane::shell
