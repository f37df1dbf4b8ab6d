// A server module whose run fails and that has no last message of its own.
#include <corvane/export.h>
#include <corvane/server_module.h>

#include <atomic>

namespace {

class RaisingController : public corvane::ServerModuleController {
public:
    void AddRef() override { ++m_references; }
    void Release() override
    {
        if (--m_references == 0)
            delete this;
    }
    void GetLastMessage(std::u16string& message) override { message.clear(); }
    std::int32_t Run(const corvane::Variant&, std::u16string& errorText) override
    {
        errorText = u"磁盘已满";
        return 1;
    }

private:
    std::atomic<int> m_references{1};
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    return new RaisingController;
}
