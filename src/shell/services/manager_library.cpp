// VantorWorkCenter.so: the shell's manager object for a module that runs by itself and
// creates its manager by class name ("VantorWorkCenter.Manager") through the registry
// file's [Classes] section. Without a shell there is no login: the manager serves the
// user, company and database named by CORVANE_USER, CORVANE_COMPANY and CORVANE_DATABASE,
// by default the demo login 796 / DEMO / DEMO that a module run by itself uses.
#include "config/corvane_ini_c.h"
#include "config/corvane_ini_s.h"
#include "platform/text.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include <corvane/export.h>

#include <cstdlib>
#include <string>

namespace {

std::string environmentOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

} // namespace

CORVANE_PLUGIN_EXPORT corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    using namespace corvane;
    try {
        if (!className || !platform::equalsNoCase(className, shell::ManagerClassName))
            return nullptr;
        const config::TCorvaneIniS server;
        const config::TCorvaneIniC client;
        const std::string company = environmentOr("CORVANE_COMPANY", "DEMO");
        const shell::ManagerSession session{environmentOr("CORVANE_USER", "796"), company,
                                            environmentOr("CORVANE_DATABASE", company.c_str())};
        auto context = std::make_shared<shell::ServicesContext>(
            shell::ServicesConfig::fromServerSettings(server.ServerPath, client.UICodePage), session);
        return new shell::ManagerObject(context);
    } catch (...) {
        return nullptr;
    }
}
