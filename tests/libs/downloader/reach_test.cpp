#include "support/http_stand_in.h"
#include "libs/downloader/kwdownload_library.h"

#include "support/dead_port.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using corvane::test::DeadPort;
using corvane::test::HttpStandIn;
using corvane::test::KwDownLoadLibrary;
using corvane::test::ScopedEnv;
using testing::HasSubstr;

// Any answer means the site is there; only no answer, or an address that is not the web's,
// fails.
TEST(KWGetAddress, AnswersWhetherASiteIsThere)
{
    const ScopedEnv noProxy("no_proxy", "*");
    const KwDownLoadLibrary library;
    HttpStandIn http;
    http.serve("page", "<html></html>");
    const DeadPort dead;
    const struct {
        const char* desc;
        std::string address;
        int result;
        int status;
        const char* message;
    } cases[] = {
        {"a page", http.address("/files/page?UserID=796&SendKey=20240501120000"), 1, 200, ""},
        {"a page that is not there", http.address("/files/none"), 1, 404, ""},
        {"through a redirect", http.address("/moved/page"), 1, 200, ""},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(dead.port()) + "/Server/ReportView.aspx", 0, 0,
         "127.0.0.1"},
        {"a redirect to ftp", http.address("/to-ftp"), 0, 302, "ftp"},
        {"not a web address", "ftp://127.0.0.1/x", 0, 0, "only http and https"},
        {"no address", "", 0, 0, "no address given"},
    };
    for (const auto& c : cases) {
        const auto outcome = library.reach(c.address);
        // Result and status are separate, so 404 gives result 1 with status 404, while an ftp
        // redirect gives result 0 with the 302 it received.
        EXPECT_EQ(outcome.result, c.result) << c.desc << ": " << outcome.message;
        EXPECT_EQ(outcome.status, c.status) << c.desc;
        EXPECT_THAT(outcome.message, HasSubstr(c.message)) << c.desc;
        EXPECT_THAT(outcome.message, testing::Not(HasSubstr("SendKey"))) << c.desc << ": no query in messages";
    }
}

TEST(KWGetAddress, GivesUpOnAStalledSiteAtTheTimeLimit)
{
    const ScopedEnv noProxy("no_proxy", "*");
    const KwDownLoadLibrary library;
    HttpStandIn http;
    // With a one-second limit, /stall has to end as a timeout, not as an answer.
    const auto outcome = library.reach(http.address("/stall"), "1");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.message, HasSubstr("not complete within the time limit of 1 s"));
}
