// A browser window to drive, registered as "InternetExplorer.Application" under [Classes]:
// it writes every property set and the address it is sent to, one a line, to the file
// that $CORVANE_TEST_BROWSER_RECORD names. It stands in for the desktop's browser.
#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void record(const std::string& line)
{
    if (const char* file = std::getenv("CORVANE_TEST_BROWSER_RECORD"))
        std::ofstream(file, std::ios::app) << line << "\n";
}

class RecordingBrowser : public corvane::DispatchObject {
public:
    RecordingBrowser() : DispatchObject("InternetExplorer.Application")
    {
        for (const char* name : {"Visible", "left", "top", "height", "width", "menubar", "addressbar", "toolbar"})
            addProperty(name, {}, [name = std::string(name)](const corvane::Variant& value) {
                record(name + "=" + corvane::variantToJson(value));
            });
        addMethod("Navigate", [this](std::vector<corvane::Variant>& args) {
            expectArgs("Navigate", args, 1);
            record("Navigate " + args[0].toText());
            return corvane::Variant();
        });
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) corvane::Dispatch* CorvaneCreateObject(const char* className)
{
    return std::string(className ? className : "") == "InternetExplorer.Application" ? new RecordingBrowser() : nullptr;
}
