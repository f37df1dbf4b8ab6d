// A job the user submits with "后台处理" runs: through the loaded plug-in to a
// corvane-appserver process whose runner runs the report's real server module, and to
// the in-process server with the runner a shell starts beside it.
#include "support/csv_reader.h"
#include "support/host_server.h"
#include "support/test_host.h"

#include "module/forms/banklist/banklist.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/job_runs.h"

#include <corvane/class_registry.h>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

enum class Transport { InProcess, Grpc };

class JobRunTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        const fs::path package = host.dir().path() / "Server" / "S_PKG";
        fs::create_directories(package);
        fs::copy_file(CORVANE_BANKLIST_MODULE, package / "BANKLISTS.so");
        if (GetParam() == Transport::Grpc) {
            server = std::make_unique<HostServer>(host, "[Job Runner]\nPollSeconds = 1\n");
        } else {
            // The shell's side: the in-process server runs jobs while this object lives.
            runner = createObject("ReportCounterS.JobRunner");
        }
        database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                         erpdb::OpenMode::Existing);
    }

    std::string state(const std::string& number)
    {
        const auto request = erpdb::jobRequest(database->connection(), number);
        return request ? request->status : "missing";
    }

    bool waitForEnd(const std::string& number)
    {
        for (int i = 0; i < 600; ++i) {
            const std::string now = state(number);
            if (now == "done" || now == "failed")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Declared first, so that the server stops after the host has closed its connection.
    std::unique_ptr<HostServer> server;
    TestHost host{"BanklistC.so"};
    Variant runner;
    std::unique_ptr<erpdb::Database> database;
};

TEST_P(JobRunTest, AQueuedJobFromTheFormProducesItsReportAndIsDone)
{
    ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0) << host.property("MessageCodes");
    std::string number;
    host.whileShown([&] {
        host.click("btnOk");
        number = static_cast<module::TfrmBanklist*>(host.form())->ResultValue.toText();
    });
    ASSERT_EQ(number.size(), 8u) << host.property("MessageCodes");
    ASSERT_TRUE(waitForEnd(number)) << "state " << state(number);
    EXPECT_EQ(state(number), "done");

    const auto runs = erpdb::requestRuns(database->connection(), number);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].reportKey, number + "0001");
    EXPECT_THAT(runs[0].message, HasSubstr("36")) << "the module's message counts the institutions listed";
    const fs::path folder = host.dir().path() / "Server" / "Reports" / "DEMO" / "796" / (number + "0001");
    EXPECT_EQ(runs[0].files, (folder / "BANKLIST.csv").string() + "\n" + (folder / "BANKLIST.pdf").string());
    const auto rows = readCsv(folder / "BANKLIST.csv");
    EXPECT_GT(rows.size(), 36u) << "a heading and the 36 institutions";
    EXPECT_GT(fs::file_size(folder / "BANKLIST.pdf"), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Servers, JobRunTest, ::testing::Values(Transport::InProcess, Transport::Grpc),
                         [](const auto& info) { return info.param == Transport::Grpc ? "Grpc" : "InProcess"; });

} // namespace
} // namespace corvane::test
