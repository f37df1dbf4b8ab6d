// ReportCounterS.so: the application server object for the in-process case, created by
// class name through the registry file's [Classes] section.
#include "appserver/report_counter.h"

#include "platform/text.h"

#include <corvane/class_registry.h>
#include <corvane/export.h>

CORVANE_PLUGIN_EXPORT corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    using namespace corvane::appserver;
    try {
        if (!className || !corvane::platform::equalsNoCase(className, ReportCounterClassName))
            return nullptr;
        // The in-process server trusts its own process: it has no caller to check.
        return new ReportCounter(ServerContext::fromRegistry(), std::nullopt);
    } catch (...) {
        return nullptr;
    }
}
