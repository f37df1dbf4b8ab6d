// CallWebServiceFx as the module calls it: what reaches the service, what lands in the
// answer file, and the files it refuses to write.
#include "libs/webservice/call_web_service_api.h"

#include "support/portal_stand_in.h"
#include "support/temp_dir.h"

#include "platform/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvane::test {
namespace {

// Loads CallWebService.dll by that name from RUNTIME_DIR and looks up CallWebServiceFx, then fills
// answer.tmp with "old answer". Because of that, an empty file after a call shows the call
// truncated it rather than leaving it alone.
class CallWebServiceFxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ScopedEnv path("CORVANE_LIBRARY_PATH", RUNTIME_DIR);
        library = platform::Library::load("CallWebService.dll");
        ASSERT_TRUE(library) << platform::Library::lastError();
        call = reinterpret_cast<CallWebServiceFxFunction>(library->symbol("CallWebServiceFx"));
        ASSERT_NE(call, nullptr);
        dir.write("answer.tmp", "old answer");
    }

    // Reads answer.tmp in binary, so the bytes written by the call come back unchanged.
    std::string answer() const
    {
        std::ifstream in(dir.path() / "answer.tmp", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string answerFile() const { return (dir.path() / "answer.tmp").string(); }

    TempDir dir;
    // A two-second limit for the web service, so the slow-answer case ends quickly with
    // CallWebServiceTimedOut.
    ScopedEnv limit{"CORVANE_WEBSERVICE_TIMEOUT", "2"};
    PortalStandIn portal;
    std::optional<platform::Library> library;
    CallWebServiceFxFunction call = nullptr;
};

TEST_F(CallWebServiceFxTest, PostsTheRequestAndWritesTheAnswer)
{
    // Chinese text in both the users and the request checks that UTF-8 passes unchanged in both
    // directions.
    portal.setUsers({{"u1", "张三"}});
    const std::string request = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>王</Request>";
    EXPECT_EQ(call(portal.address().c_str(), "PORTAL.getAllUser", request.c_str(), answerFile().c_str()),
              CallWebServiceOk);
    EXPECT_EQ(answer(), PortalStandIn::usersAnswer({{"u1", "张三"}}));
    EXPECT_EQ(portal.lastBody(), request);
    EXPECT_EQ(portal.lastAction(), "\"PORTAL.getAllUser\"");
}

TEST_F(CallWebServiceFxTest, AFailedCallLeavesTheFileEmpty)
{
    const struct {
        const char* desc;
        std::string address;
        const char* operation;
        PortalStandIn::Answer answer;
        int result;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:1/portal", "Op", PortalStandIn::Answer::Users, CallWebServiceNoConnection},
        {"HTTP status 404", portal.address("/status/404"), "Op", PortalStandIn::Answer::Users, CallWebServiceHttpError},
        {"slow answer", portal.address(), "Op", PortalStandIn::Answer::Slow, CallWebServiceTimedOut},
        {"9 MB answer", portal.address(), "Op", PortalStandIn::Answer::Huge, CallWebServiceTooLarge},
        {"header injection", portal.address(), "Op\r\nX-Evil: 1", PortalStandIn::Answer::Users,
         CallWebServiceBadArguments},
        {"file address", "file:///etc/passwd", "Op", PortalStandIn::Answer::Users, CallWebServiceFailed},
    };
    for (const auto& c : cases) {
        portal.setAnswer(c.answer);
        // Each case first puts "old answer" back, so each case proves on its own that the file was
        // emptied.
        dir.write("answer.tmp", "old answer");
        EXPECT_EQ(call(c.address.c_str(), c.operation, "<R/>", answerFile().c_str()), c.result) << c.desc;
        EXPECT_EQ(answer(), "") << c.desc;
    }
}

// The answer file must already exist as a regular file; a link to one, a folder, a missing path or
// a null address all give CallWebServiceBadArguments.
TEST_F(CallWebServiceFxTest, WritesOnlyARegularFileItself)
{
    dir.write("target.txt", "keep");
    std::filesystem::create_symlink(dir.path() / "target.txt", dir.path() / "link.tmp");
    const std::string link = (dir.path() / "link.tmp").string();
    EXPECT_EQ(call(portal.address().c_str(), "Op", "<R/>", link.c_str()), CallWebServiceBadArguments);
    EXPECT_EQ(call(portal.address().c_str(), "Op", "<R/>", dir.path().c_str()), CallWebServiceBadArguments);
    EXPECT_EQ(call(portal.address().c_str(), "Op", "<R/>", (dir.path() / "missing.tmp").c_str()),
              CallWebServiceBadArguments);
    EXPECT_EQ(call(nullptr, "Op", "<R/>", answerFile().c_str()), CallWebServiceBadArguments);
    std::ifstream in(dir.path() / "target.txt");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.tmp"));
    EXPECT_EQ(portal.requests(), 0);
}

} // namespace
} // namespace corvane::test
