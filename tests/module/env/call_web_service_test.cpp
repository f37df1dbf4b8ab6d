// CallWebService through CallWebService.so, loaded by name as the plug-in loads it, against
// a portal stand-in on loopback: the answer as CR-LF lines, why a call failed, and answer
// files that are unique and never left behind.
#include "module/env/call_web_service.h"

#include "support/portal_stand_in.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::module {
namespace {

class CallWebServiceTest : public ::testing::Test {
protected:
    std::vector<std::string> answerFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::TempDir temp;
    test::ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    test::ScopedEnv libraries{"CORVANE_LIBRARY_PATH", RUNTIME_DIR};
    test::ScopedEnv limit{"CORVANE_WEBSERVICE_TIMEOUT", "2"};
    test::PortalStandIn portal;
};

TEST_F(CallWebServiceTest, AnswerComesBackAsLinesAndItsFileGoes)
{
    portal.setUsers({{"u1", "张三"}});
    const std::string answer = CallWebService(portal.address(), "PORTAL.getAllUser", "<Request/>");
    std::string want = test::PortalStandIn::usersAnswer({{"u1", "张三"}});
    for (std::size_t at = want.find('\n'); at != std::string::npos; at = want.find('\n', at + 2))
        want.replace(at, 1, "\r\n");
    EXPECT_EQ(answer, want);
    EXPECT_EQ(portal.lastBody(), "<Request/>");
    EXPECT_EQ(portal.lastAction(), "\"PORTAL.getAllUser\"");
    EXPECT_TRUE(answerFiles().empty());
}

TEST_F(CallWebServiceTest, FailuresSayWhyAndLeaveNoFile)
{
    const struct {
        const char* desc;
        std::string address;
        test::PortalStandIn::Answer answer;
        const char* why;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:1/portal", test::PortalStandIn::Answer::Users, "cannot be reached"},
        {"HTTP error", portal.address("/status/500"), test::PortalStandIn::Answer::Users, "HTTP error"},
        {"answer never completes", portal.address(), test::PortalStandIn::Answer::Slow, "did not answer in time"},
        {"answer too large", portal.address(), test::PortalStandIn::Answer::Huge, "too large"},
        {"not http", "ftp://127.0.0.1/portal", test::PortalStandIn::Answer::Users, "call failed"},
    };
    for (const auto& c : cases) {
        portal.setAnswer(c.answer);
        try {
            CallWebService(c.address, "PORTAL.getAllUser", "<Request/>");
            ADD_FAILURE() << c.desc << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << c.desc << ": " << error.what();
        }
        EXPECT_TRUE(answerFiles().empty()) << c.desc;
    }
}

// Calls at the same moment each have their own answer file and their own answer.
TEST_F(CallWebServiceTest, ConcurrentCallsKeepTheirAnswers)
{
    portal.setAnswer(test::PortalStandIn::Answer::Status, "0", "same");
    std::vector<std::string> answers(8);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < answers.size(); ++i)
        callers.emplace_back([&, i] { answers[i] = CallWebService(portal.address(), "Op", "<R/>"); });
    for (auto& caller : callers)
        caller.join();
    for (const std::string& answer : answers)
        EXPECT_NE(answer.find("Description=\"same\""), std::string::npos);
    EXPECT_EQ(portal.requests(), 8);
    EXPECT_TRUE(answerFiles().empty());
}

TEST_F(CallWebServiceTest, WithoutTheLibraryThereIsNoAnswer)
{
    const test::ScopedEnv nowhere("CORVANE_LIBRARY_PATH", temp.path().string());
    // Next to the calling module (the test program) there is no CallWebService.so either.
    EXPECT_EQ(CallWebService(portal.address(), "Op", "<R/>"), "");
    EXPECT_EQ(portal.requests(), 0);
    EXPECT_TRUE(answerFiles().empty());
}

} // namespace
} // namespace corvane::module
