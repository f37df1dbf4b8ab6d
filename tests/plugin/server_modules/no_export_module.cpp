// A library that is no server module: it lacks GetSvrController.
#include <corvane/export.h>

CORVANE_PLUGIN_EXPORT int NotAServerModule()
{
    return 0;
}
