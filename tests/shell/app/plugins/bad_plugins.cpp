// Plug-ins that misbehave, one per build: without GetController, with a GetController
// that gives none, and with a controller whose CreateForm raises.
#include <corvane/controller.h>

#include <stdexcept>

#if defined(BAD_PLUGIN_NULL_CONTROLLER)
extern "C" __attribute__((visibility("default"))) corvane::TDLLBaseController* GetController()
{
    return nullptr;
}
#elif defined(BAD_PLUGIN_RAISING_FORM)
namespace {

class RaisingController : public corvane::TDLLBaseController {
public:
    std::u16string GetVersion() override { return u"raising"; }
    std::int32_t GetVisible() override { return 0; }
    void SetVisible(std::int16_t) override {}
    corvane::WindowHandle GetHandle() override { return 0; }
    std::int32_t CreateForm(const corvane::Variant&) override { throw std::runtime_error("the form exploded"); }
    std::int32_t PassRequest(const corvane::Variant&) override { throw 42; }
    std::int32_t Notify(std::int32_t, std::int32_t, const corvane::Variant&) override { return -1; }
    corvane::Variant ShowFormModal() override { return corvane::Variant(2); }
    void FreeForm() override {}
    std::int32_t GetInfo(corvane::Variant&) override { return -1; }
    bool IsFormNil() override { return true; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) corvane::TDLLBaseController* GetController()
{
    return new RaisingController;
}
#else
// A shared library, but no plug-in.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 1;
}
#endif
