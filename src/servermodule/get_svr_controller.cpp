// The one export of BANKLISTS.so.
#include "servermodule/server_module_controller.h"

#include <new>

// Returns null rather than throwing when allocation fails. The caller owns the result.
extern "C" __attribute__((visibility("default"))) corvane::ServerModuleController* GetSvrController()
{
    return new (std::nothrow) corvane::servermodule::BanklistServerController();
}
