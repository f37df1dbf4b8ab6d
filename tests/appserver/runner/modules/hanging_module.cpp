// A server module whose Run never returns. It starts a process of its own that hangs too,
// and writes both process ids to the file $CORVANE_TEST_PID_FILE names, so that a test can
// see that nothing of the run outlives its time limit.
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

[[noreturn]] void hang()
{
    for (;;)
        ::pause();
}

class HangingController : public corvane::ServerModuleController {
public:
    void AddRef() override {}
    void Release() override {}
    void GetLastMessage(std::u16string& message) override { message.clear(); }
    std::int32_t Run(const corvane::Variant&, std::u16string&) override
    {
        const pid_t helper = ::fork();
        if (helper == 0)
            hang();
        if (const char* file = std::getenv("CORVANE_TEST_PID_FILE"))
            std::ofstream(file) << ::getpid() << ' ' << helper << '\n';
        hang();
    }
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    static HangingController controller;
    return &controller;
}
