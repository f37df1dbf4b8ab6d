// QueueManagerC.so: the local job-queue manager, created by class name
// ("QueueManagerC.Class1") through the registry file's [Classes] section. It opens the
// reports that the server modules wrote below the server settings' reports folder.
#include "shell/queue_manager/queue_manager.h"

#include "config/corvane_ini_s.h"
#include "platform/text.h"

#include <corvane/export.h>

CORVANE_PLUGIN_EXPORT corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    using namespace corvane;
    try {
        if (!className || !platform::equalsNoCase(className, shell::QueueManagerClassName))
            return nullptr;
        const config::TCorvaneIniS server;
        return new shell::QueueManager(server.ReportsFolder);
    } catch (...) {
        return nullptr;
    }
}
