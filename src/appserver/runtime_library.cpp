// ReportCounterS.so: the application server for the in-process case, created by class
// name through the registry file's [Classes] section: the server object
// ("ReportCounterS.dmReportCounter") and, when a shell asks for it, a job runner
// ("ReportCounterS.JobRunner") that runs the stored jobs while the object lives.
#include "appserver/report_counter.h"
#include "appserver/runner/job_runner_object.h"

#include "platform/text.h"

#include <corvane/class_registry.h>
#include <corvane/export.h>

#include <mutex>

namespace {

using namespace corvane::appserver;

/// The objects of one settings file share one context while any of them lives: one pool
/// of connections, and the bell that tells the runner of a job stored by the server
/// object.
std::shared_ptr<ServerContext> sharedContext()
{
    static std::mutex mutex;
    static std::weak_ptr<ServerContext> live;
    static std::optional<std::filesystem::path> liveFile;
    const auto file = ServerSettings::defaultSettingsFile();
    const std::lock_guard lock(mutex);
    if (auto context = live.lock(); context && liveFile == file)
        return context;
    auto context = ServerContext::fromRegistry();
    live = context;
    liveFile = file;
    return context;
}

} // namespace

CORVANE_PLUGIN_EXPORT corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    using corvane::platform::equalsNoCase;
    try {
        if (!className)
            return nullptr;
        // The in-process server trusts its own process: it has no caller to check.
        if (equalsNoCase(className, ReportCounterClassName))
            return new ReportCounter(sharedContext(), std::nullopt);
        if (equalsNoCase(className, JobRunnerClassName))
            return new JobRunnerObject(sharedContext());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}
