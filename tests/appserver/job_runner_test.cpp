// The job runner inside corvane-appserver processes: jobs stored through the server run
// with the module of their program (a test module in the package folder), periodic jobs
// run as their schedule says with their dates moving (the server's clock moved by the
// test with libfaketime), modules that crash or hang fail their run only, two servers on
// one database run every run once, and a run whose server is killed is run again once.
#include "runner_fixture.h"

#include "erpdb/job_runs.h"
#include "erpdb/company_data.h"

#include <corvane/variant_codec.h>

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

/// 2024-05-13 (a Monday) as a date-time value's day count (2024-05-15 is day 45427).
constexpr double Monday13May2024 = 45425;

class JobRunnerTest : public RunnerServerTest {
protected:
    /// The server files, with the runner looking every second and `extra` runner settings.
    void writeFiles(const std::string& extra = "")
    {
        useServerFiles("\n[Job Runner]\nPollSeconds = 1\nLeaseSeconds = 3\n" + extra);
        m_runLog = std::make_unique<ScopedEnv>("CORVANE_TEST_RUN_LOG", runLogFile().string());
    }

    fs::path runLogFile() const { return m_files->dir().path() / "runs.log"; }

    /// The run arrays the recording module was handed, in the order it ran them.
    std::vector<Variant> recordedRuns() const
    {
        std::vector<Variant> runs;
        std::ifstream in(runLogFile());
        for (std::string line; std::getline(in, line);)
            runs.push_back(variantFromJson(line));
        return runs;
    }

    bool waitForState(const std::string& number, const std::set<std::string>& states)
    {
        return waitFor([&] { return states.count(requestState(number)) > 0; });
    }

    std::vector<erpdb::JobRun> runsOf(const std::string& number)
    {
        return erpdb::requestRuns(m_database->connection(), number);
    }

    /// A job of user 796 due long ago, stored as no server would take it ("held").
    std::string storeHeld(int number) { return storeJob(std::to_string(number), "held"); }

    std::unique_ptr<ScopedEnv> m_runLog;
};

TEST_P(JobRunnerTest, AQueuedJobRunsOnceAndIsDone)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    auto server = startServer();
    const Variant appServer = serverAt(server->port());
    const std::string number = invokeMember(appServer, "Request", {jobConditions(m_dbName, "796", 0)}).toText();

    ASSERT_TRUE(waitForState(number, {"done", "failed"})) << serverLog();
    EXPECT_EQ(requestState(number), "done") << serverLog();
    const auto runs = runsOf(number);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].state, "done");
    EXPECT_EQ(runs[0].message, "已记录") << "the module's own last message";
    EXPECT_EQ(runs[0].reportKey, number + "0001");
    EXPECT_EQ(runs[0].attempts, 1);

    const auto recorded = recordedRuns();
    ASSERT_EQ(recorded.size(), 1u);
    const Variant& run = recorded[0];
    EXPECT_EQ(run.at(0), Variant(number));
    EXPECT_EQ(run.at(2).toText(), "DEMO");
    EXPECT_EQ(run.at(3).toText(), "796");
    EXPECT_EQ(run.at(4).toText(), m_dbName);
    EXPECT_EQ(run.at(5), jobConditions(m_dbName, "796", 0).at(2)) << "the values as submitted";
    EXPECT_EQ(run.at(7), Variant("R"));
    EXPECT_EQ(run.at(8), Variant(number + "0001"));
    EXPECT_EQ(run.at(10), Variant(std::int64_t{0})) << "not a direct query";
    EXPECT_EQ(variantFromJson(runs[0].valuesUsed), run.at(5)) << "the values used are recorded";

    // A rerun uses exactly those values, under a report key of its own, and leaves the
    // request as it was.
    const Variant rerun = invokeMember(appServer, "RerunRequest", {Variant::arrayOf({"796", number, 1})});
    EXPECT_EQ(rerun, Variant(std::int64_t{2}));
    ASSERT_TRUE(waitFor([&] { return runsOf(number).size() == 2 && runsOf(number)[1].state == "done"; })) << serverLog();
    EXPECT_EQ(recordedRuns().back().at(5), run.at(5));
    EXPECT_EQ(recordedRuns().back().at(8), Variant(number + "0002"));
    EXPECT_EQ(runsOf(number)[1].rerunOf, 1);
    EXPECT_EQ(requestState(number), "done");

    // The operator's view of the same request.
    const std::string command = std::string(CORVANE_ERPDB_EXE) + " jobs --db " + m_dbName + " --config "
                                + m_files->settingsFile().string() + " --last 1";
    std::string listed;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            listed += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << listed;
    }
    EXPECT_NE(listed.find(number + "\tBANKLIST\t796\tdone\t"), std::string::npos) << listed;
    EXPECT_NE(listed.find("run 2 done"), std::string::npos) << listed;
}

TEST_P(JobRunnerTest, AWeeklyJobRunsThreeTimesWithItsDatesMovedAndEnds)
{
    if (!fs::exists(FakeTimeLibrary))
        GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    const fs::path clock = m_files->dir().path() / "clock";
    const auto setClock = [&](const std::string& time) { std::ofstream(clock) << "@" << time << "\n"; };
    setClock("2024-05-13 08:58:00");
    ServerProcess* server = nullptr;
    {
        // Only the server and the helpers it starts live in 2024.
        const ScopedEnv preload("LD_PRELOAD", FakeTimeLibrary);
        const ScopedEnv file("FAKETIME_TIMESTAMP_FILE", clock.string());
        const ScopedEnv noCache("FAKETIME_NO_CACHE", "1");
        const ScopedEnv monotonic("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        server = startServer();
    }

    // Every Monday at 09:00 from 13 May 2024, three times; the print date (condition 2)
    // is the day before each run: "yesterday's list".
    Variant conditions = jobConditions(m_dbName, "796", 2, true);
    conditions.at(0).at(11) = Variant::dateTime(Monday13May2024 + 9.0 / 24);
    conditions.at(3) = Variant::arrayOf({Variant("Y"), Variant("09:00"),
                                         Variant::arrayOf({Variant(1), Variant::arrayOf({Variant("1"), Variant(1)})}),
                                         Variant::arrayOf({Variant("20240513"), Variant(1), Variant("3")})});
    conditions.at(4) = Variant::arrayOf({Variant(1), Variant(std::string("1\x03" "edPrintDate\x03" "Y\x03" "0\x03"
                                                                         "0\x03" "0\x03" "-1\x03" "D\x03" "2"))});
    const Variant appServer = serverAt(server->port());
    const std::string number = invokeMember(appServer, "Request", {conditions}).toText();
    const Variant detail = invokeMember(appServer, "RequestDetail", {Variant::arrayOf({"796", number})});
    EXPECT_EQ(detail.at(3), Variant::arrayOf({"2024-05-13 09:00:00", "2024-05-20 09:00:00", "2024-05-27 09:00:00"}))
        << "the runs to come, within the range of three";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(recordedRuns().empty()) << "nothing runs before its time";

    // The server is down for the second and third Mondays: on the fourth it runs once, for
    // that Monday, then on the fifth, and the range of three runs ends.
    const char* const mondays[] = {"2024-05-13", "2024-06-03", "2024-06-10"};
    const char* const printDates[] = {"20240512", "20240602", "20240609"};
    for (int i = 0; i < 3; ++i) {
        setClock(std::string(mondays[i]) + " 09:00:02");
        ASSERT_TRUE(waitFor([&] { return recordedRuns().size() == static_cast<std::size_t>(i + 1)
                                         && requestState(number) != "running"; }))
            << "run " << i + 1 << "\n" << serverLog();
        const Variant run = recordedRuns().back();
        EXPECT_EQ(run.at(5).at(2).toText(), printDates[i]) << "run " << i + 1;
        EXPECT_EQ(run.at(8).toText(), number + "000" + std::to_string(i + 1));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(recordedRuns().size(), 3u) << "the missed Mondays ran once, not once each";
    EXPECT_EQ(requestState(number), "done") << "the range ends after three runs";
    const auto runs = runsOf(number);
    ASSERT_EQ(runs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].dueAt, std::string(mondays[i]) + " 09:00:00");
        EXPECT_EQ(variantFromJson(runs[static_cast<std::size_t>(i)].valuesUsed).at(2).toText(), printDates[i]);
    }
    // Another Monday comes and goes: nothing more runs.
    setClock("2024-06-17 09:00:02");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(recordedRuns().size(), 3u);
}

TEST_P(JobRunnerTest, AModuleThatCrashesOrHangsFailsItsRunAndTheRunnerGoesOn)
{
    writeFiles("TimeLimitSeconds = 2\n");
    auto server = startServer();
    const Variant appServer = serverAt(server->port());
    const auto submitWith = [&](const char* module) {
        installModule(module);
        const std::string number = invokeMember(appServer, "Request", {jobConditions(m_dbName, "796", 0)}).toText();
        EXPECT_TRUE(waitForState(number, {"done", "failed"})) << module << "\n" << serverLog();
        return number;
    };

    const std::string crashed = submitWith(CORVANE_CRASHING_MODULE);
    EXPECT_EQ(requestState(crashed), "failed");
    EXPECT_THAT(runsOf(crashed).at(0).message, HasSubstr("crashed"));

    const std::string hung = submitWith(CORVANE_HANGING_MODULE);
    EXPECT_EQ(requestState(hung), "failed");
    EXPECT_THAT(runsOf(hung).at(0).message, HasSubstr("did not finish within 2 seconds"));

    const std::string fine = submitWith(CORVANE_RECORDING_MODULE);
    EXPECT_EQ(requestState(fine), "done") << "the server goes on running jobs";
    EXPECT_EQ(recordedRuns().size(), 1u);
}

TEST_P(JobRunnerTest, AJobWithoutItsModuleFailsSayingWhy)
{
    writeFiles();
    auto server = startServer();
    const std::string number =
        invokeMember(serverAt(server->port()), "Request", {jobConditions(m_dbName, "796", 0)}).toText();
    ASSERT_TRUE(waitForState(number, {"done", "failed"})) << serverLog();
    EXPECT_EQ(requestState(number), "failed");
    EXPECT_THAT(runsOf(number).at(0).message, HasSubstr("BANKLISTS.so is in none of the package folders"));
}

TEST_P(JobRunnerTest, AJobOfAUserDeactivatedSinceIsRefusedAtItsRun)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    const std::string number = storeHeld(12345678);
    erpdb::setUserActive(m_database->connection(), "796", false);
    m_database->connection().execute("UPDATE job_requests SET status = 'queued'");
    startServer();
    ASSERT_TRUE(waitForState(number, {"done", "failed"})) << serverLog();
    EXPECT_EQ(requestState(number), "failed");
    EXPECT_THAT(runsOf(number).at(0).message, HasSubstr("may no longer run"));
    EXPECT_TRUE(recordedRuns().empty()) << "the module never ran";
}

// Two servers share one PostgreSQL database: 200 runs fall due at once, and each runs
// exactly once.
TEST_P(JobRunnerTest, TwoServersRunEachOfTwoHundredDueRunsOnce)
{
    if (GetParam() != erpdb::Backend::PostgreSQL)
        GTEST_SKIP() << "several servers share a PostgreSQL database";
    writeFiles("Workers = 3\n");
    installModule(CORVANE_RECORDING_MODULE);
    // Stored held, so that all 200 are due when both servers look.
    {
        erpdb::Transaction transaction(m_database->connection());
        for (int i = 1; i <= 200; ++i)
            storeHeld(9'000'0000 + i);
        transaction.commit();
    }
    // Runs that take a moment, so that both servers have work while they compete.
    const ScopedEnv slow("CORVANE_TEST_RUN_DELAY_MS", "20");
    startServer();
    startServer();
    m_database->connection().execute("UPDATE job_requests SET status = 'queued' WHERE status = 'held'");

    ASSERT_TRUE(waitFor([&] {
        return m_database->connection()
                   .query("SELECT COUNT(*) FROM job_requests WHERE status IN ('done', 'failed')")
                   .text(0, 0)
               == "200";
    })) << serverLog();
    std::map<std::string, int> ranTimes;
    for (const Variant& run : recordedRuns())
        ++ranTimes[run.at(0).toText()];
    EXPECT_EQ(ranTimes.size(), 200u);
    for (const auto& [number, times] : ranTimes)
        EXPECT_EQ(times, 1) << number;
    const auto runners = m_database->connection().query(
        "SELECT runner, COUNT(*) FROM job_runs GROUP BY runner");
    EXPECT_EQ(m_database->connection().query("SELECT COUNT(*) FROM job_runs WHERE attempts = 1 AND state = 'done'").text(0, 0),
              "200");
    EXPECT_EQ(runners.rows.size(), 2u) << "both servers took runs";
}

TEST_P(JobRunnerTest, ARunWhoseServerIsKilledIsRunAgainOnce)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    std::string number;
    {
        const ScopedEnv slow("CORVANE_TEST_RUN_DELAY_MS", "4000");
        auto server = startServer();
        number = invokeMember(serverAt(server->port()), "Request", {jobConditions(m_dbName, "796", 0)}).toText();
        ASSERT_TRUE(waitFor([&] { return requestState(number) == "running"; })) << serverLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server->kill(SIGKILL);
        server->stopped();
        m_connection.reset();
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_TRUE(recordedRuns().empty()) << "the helper of the killed server died with it";
    EXPECT_EQ(requestState(number), "running") << "nobody has taken it over yet";

    startServer();
    ASSERT_TRUE(waitForState(number, {"done", "failed"})) << serverLog();
    EXPECT_EQ(requestState(number), "done");
    const auto runs = runsOf(number);
    ASSERT_EQ(runs.size(), 1u) << "the same run, not a second one";
    EXPECT_EQ(runs[0].attempts, 2);
    EXPECT_EQ(recordedRuns().size(), 1u) << "run to its end once";
}

INSTANTIATE_TEST_SUITE_P(Backends, JobRunnerTest, ::testing::Values(erpdb::Backend::SQLite, erpdb::Backend::PostgreSQL),
                         backendLabel);

} // namespace
} // namespace corvane::test
