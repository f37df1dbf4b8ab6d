// The answer corvane-jobrun writes: every text survives, and anything else is refused.
#include "appserver/runner/jobrun_protocol.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using namespace appserver::jobrun;

// Each answer goes through encodeAnswer and then decodeAnswer, and the decoded fields must equal
// the expected ones. These differ from the input only where bytes are not valid UTF-8: a lone
// 0xff, and a three-byte sequence cut after two bytes, each become one U+FFFD (bytes EF BF BD).
TEST(JobRunProtocolTest, AnswerSurvivesItsTextForm)
{
    struct {
        const char* desc;
        Answer answer;
        Answer expected;
    } cases[] = {
        {"plain", {0, "", "done"}, {0, "", "done"}},
        {"Chinese and JSON's own characters", {7, "磁盘已满 \"C:\\\"\n\t", "{\"result\":0}"},
         {7, "磁盘已满 \"C:\\\"\n\t", "{\"result\":0}"}},
        {"negative result", {-1, "raised", ""}, {-1, "raised", ""}},
        {"bad UTF-8 replaced", {1, "bad \xff byte", "cut \xe4\xb8"}, {1, "bad \xef\xbf\xbd byte", "cut \xef\xbf\xbd"}},
    };
    for (const auto& c : cases) {
        const std::optional<Answer> decoded = decodeAnswer(encodeAnswer(c.answer));
        // On failure the encoded text is printed, because an empty optional carries no reason of
        // its own.
        ASSERT_TRUE(decoded) << c.desc << ": " << encodeAnswer(c.answer);
        EXPECT_EQ(decoded->result, c.expected.result) << c.desc;
        EXPECT_EQ(decoded->error, c.expected.error) << c.desc;
        EXPECT_EQ(decoded->message, c.expected.message) << c.desc;
    }
}

// Each text breaks one rule of a whole answer: one object with result, error and message each
// exactly once and no other key, result a number that fits 32 bits, both texts strings with valid
// escapes, and nothing after the object. decodeAnswer must give an empty optional for every one of
// them.
TEST(JobRunProtocolTest, AnythingButOneWholeAnswerIsRefused)
{
    struct {
        const char* desc;
        const char* text;
    } cases[] = {
        {"nothing", ""},
        {"empty object", "{}"},
        {"cut short", R"({"result":0,"error":"","message":"do)"},
        {"cut after a backslash", R"({"result":0,"error":"","message":"\)"},
        {"missing message", R"({"result":0,"error":""})"},
        {"unknown key", R"({"result":0,"error":"","message":"","extra":1})"},
        {"key twice", R"({"result":0,"error":"","message":"","result":1})"},
        {"result as text", R"({"result":"0","error":"","message":""})"},
        {"result past 32 bits", R"({"result":4294967296,"error":"","message":""})"},
        {"message as a number", R"({"result":0,"error":"","message":5})"},
        {"second object after it", R"({"result":0,"error":"","message":""}{})"},
        {"bad escape", R"({"result":0,"error":"\q","message":""})"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeAnswer(c.text)) << c.desc;
}

} // namespace
} // namespace corvane::test
