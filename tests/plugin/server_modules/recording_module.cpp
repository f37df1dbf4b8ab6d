// A server module that records the run array it was handed (as JSON, in the file that
// $CORVANE_TEST_RUN_RECORD names, and as one more line of the file $CORVANE_TEST_RUN_LOG
// names when that is set) and ends normally. It stands in for a report's module
// wherever a test is about what the form hands over, not about the report.
#include <corvane/export.h>
#include <corvane/server_module.h>
#include <corvane/variant_codec.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

class RecordingController : public corvane::ServerModuleController {
public:
    void AddRef() override { ++m_references; }
    void Release() override
    {
        if (--m_references == 0)
            delete this;
    }
    void GetLastMessage(std::u16string& message) override { message = u"已记录"; }
    std::int32_t Run(const corvane::Variant& runArray, std::u16string& errorText) override
    {
        // $CORVANE_TEST_RUN_DELAY_MS: a run that takes a while, to be interrupted.
        if (const char* delay = std::getenv("CORVANE_TEST_RUN_DELAY_MS"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
        const char* file = std::getenv("CORVANE_TEST_RUN_RECORD");
        std::ofstream out(file ? file : "");
        if (!out) {
            errorText = u"no record file";
            return 1;
        }
        out << corvane::variantToJson(runArray);
        if (const char* log = std::getenv("CORVANE_TEST_RUN_LOG"))
            std::ofstream(log, std::ios::app) << corvane::variantToJson(runArray) << "\n";
        return 0;
    }

private:
    std::atomic<int> m_references{1};
};

} // namespace

CORVANE_PLUGIN_EXPORT corvane::ServerModuleController* GetSvrController()
{
    return new RecordingController;
}
