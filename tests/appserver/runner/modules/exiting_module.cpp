// A server module that ends its process inside Run, before anyone could answer.
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <cstdlib>

namespace {

class ExitingController : public corvane::ServerModuleController {
public:
    void AddRef() override {}
    void Release() override {}
    void GetLastMessage(std::u16string& message) override { message.clear(); }
    std::int32_t Run(const corvane::Variant&, std::u16string&) override { std::_Exit(9); }
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    static ExitingController controller;
    return &controller;
}
