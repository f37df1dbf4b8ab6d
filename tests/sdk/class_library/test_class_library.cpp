// A class library as the registry file's [Classes] section names one.
#include <corvane/class_registry.h>
#include <corvane/dispatch.h>
#include <corvane/export.h>

#include <strings.h>

namespace {

class Echo : public corvane::DispatchObject {
public:
    Echo() : DispatchObject("Test.Echo")
    {
        addMethod("Echo", [](std::vector<corvane::Variant>& args) { return args.empty() ? corvane::Variant() : args[0]; });
    }
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    return strcasecmp(className, "Test.Echo") == 0 ? new Echo : nullptr;
}

CORVANE_PLUGIN_EXPORT corvane::Dispatch* OtherFactory(const char*)
{
    return new Echo;
}
