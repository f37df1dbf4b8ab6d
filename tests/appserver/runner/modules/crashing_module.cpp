// A server module that aborts inside Run (a signal sanitizers leave alone).
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <cstdlib>

namespace {

class CrashingController : public corvane::ServerModuleController {
public:
    void AddRef() override {}
    void Release() override {}
    void GetLastMessage(std::u16string& message) override { message.clear(); }
    std::int32_t Run(const corvane::Variant&, std::u16string&) override { std::abort(); }
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    static CrashingController controller;
    return &controller;
}
