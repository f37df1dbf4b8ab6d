// A server module that dies of a segmentation fault inside Run.
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <csignal>

namespace {

class CrashingController : public corvane::ServerModuleController {
public:
    void AddRef() override {}
    void Release() override {}
    void GetLastMessage(std::u16string& message) override { message.clear(); }
    std::int32_t Run(const corvane::Variant&, std::u16string&) override
    {
        std::raise(SIGSEGV);
        return 0;
    }
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    static CrashingController controller;
    return &controller;
}
