// Completion notices of the job runner in corvane-appserver processes: the recipients a
// request names get a stored message, a mail (with the report attached) through a relay
// on loopback and a short message through a gateway on loopback; a relay that refuses
// for a while gets the mail once it accepts; a job that keeps failing notifies once per
// streak; the shell's notice calls show a caller its own notices only; recipient lists
// that cannot be read notify nobody.
#include "runner_fixture.h"
#include "appserver/runner/mail_sender.h"
#include "support/http_stand_in.h"
#include "support/smtp_sink.h"

#include "appserver/notice_recipients.h"
#include "erpdb/job_runs.h"
#include "erpdb/notices.h"
#include "platform/ini_file.h"

#include <corvane/variant_codec.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Writes in binary mode so the BOM and the CRLF line ends reach disk byte for byte; the byte-exact
// attachment check relies on that. The temporary stream closes, and so flushes, at the end of the
// statement, before the server is started.
void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// The declaration names GB2312 while the literals after it are UTF-8; the reader test expects
// names back as UTF-8 whatever the declaration says.
constexpr const char* Declaration = R"(<?xml version="1.0" encoding="GB2312"?>)";

// Each test writes the server files, installs a job module, starts the server and stores requests.
// It then waits for the sink, the gateway or the database to show the outcome, since the runner
// works on its own poll.
class NoticesTest : public RunnerServerTest {
protected:
    // The servers stop before the sink and the gateway they send to.
    void TearDown() override
    {
        // The connection goes first, then the server processes, so neither the sink nor the
        // gateway is torn down under a live server.
        m_connection.reset();
        m_servers.clear();
    }

    /// The server files: the runner looking every second, mails to the sink, short
    /// messages to the gateway, retries after a second.
    void writeFiles(const std::string& notices = "", const std::string& runner = "")
    {
        // Extra lines go at the end of [Notices], and `runner` goes before the [Notices] header.
        // For example, writeFiles("", "Workers = 3\n") lands Workers in [Job Runner], and
        // writeFiles("RetryLimit = 2\n") adds to [Notices]. The gateway template keeps {to} and
        // {text} for the server to fill per message.
        useServerFiles("\n[Job Runner]\nPollSeconds = 1\n" + runner + "[Notices]\nMailRelay = " + m_sink.address()
                       + "\nMailFrom = erp@example.com\nSmsGateway = " + m_gateway.address("/sms")
                       + "?to={to}&text={text}\nRetryFirstSeconds = 1\nTimeoutSeconds = 10\n" + notices);
    }

    /// Stores a request of user 796 that is due now, with the recipients given.
    std::string storeRequest(const std::string& number, const std::string& notifyXml)
    {
        // Stored as "queued", so the runner takes it at its next poll; the returned number is the
        // request number the checks look up.
        return storeJob(number, "queued", notifyXml);
    }

    /// The report folder of a run, as the runner lists it.
    fs::path reportFolder(const std::string& reportKey) const
    {
        // The report key is the request number followed by "0001" for the first run, so request
        // 90000001 writes into 900000010001.
        return m_files->dir().path() / "Reports" / "DEMO" / "796" / reportKey;
    }

    std::vector<erpdb::NoticeDelivery> deliveries(const std::string& number, std::int64_t run = 1)
    {
        // Run 1 by default; the streak test is the one that counts later runs.
        return erpdb::runDeliveries(m_database->connection(), number, run);
    }

    std::vector<erpdb::Notice> notices(const std::string& user)
    {
        // Passing false returns read and unread notices alike, at most 100, newest first, as the
        // streak test's order shows. Passing true returns unread ones only.
        return erpdb::userNotices(m_database->connection(), user, false, 100);
    }

    /// Queues the request's next run now, as a periodic job's next due time would.
    void dueAgain(const std::string& number)
    {
        // Only the request row changes, and the earlier runs stay. The runner's next run therefore
        // gets the next run number, which the streak test counts.
        m_database->connection().execute(
            "UPDATE job_requests SET status = 'queued', next_run_at = '2024-05-15 12:00:00' WHERE request_no = $1",
            {number});
    }

    // Records each mail the servers hand over, with sender, recipients, raw data and any login. It
    // can be told to refuse a number of attempts.
    SmtpSink m_sink;
    // Records each short-message request, with method, target, body and the decoded values.
    HttpStandIn m_gateway;
};

TEST_P(NoticesTest, AFinishedJobStoresAMessageAndMailsItsReport)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    // The BOM, the CRLF ends, the quoted comma and 3000 filler bytes make any newline change,
    // recoding or truncation show in the byte-exact comparison below. 3000 bytes is far under the
    // default limit of 5 << 20.
    const std::string report = "\xEF\xBB\xBF" "代码,名称\r\nB001,\"银行, 总行\"\r\n" + std::string(3000, 'x') + "\r\n";
    fs::create_directories(reportFolder("900000010001"));
    writeFile(reportFolder("900000010001") / "BANKLIST.csv", report);
    startServer();
    // The three letters of Msg are stored message, short message and mail, in that order (see the
    // reader test). 796 (YNN) gets a stored notice only, and 102 (NNY) gets a mail only, sent to
    // the list's Mail address.
    const std::string number = storeRequest(
        "90000001", std::string(Declaration)
                        + R"(<Root><R1 ID="796" Name="" Type="5" Msg="YNN"/>)"
                          R"(<R3 ID="102" Name="张三" Mob="" Mail="zs@example.com" Type="1" Msg="NNY"/></Root>)");

    // The mail arriving is the sign the run has finished; the stored notice is checked after it.
    ASSERT_TRUE(waitFor([&] { return !m_sink.messages().empty(); })) << serverLog();
    const auto stored = notices("796");
    ASSERT_EQ(stored.size(), 1u) << serverLog();
    EXPECT_EQ(stored[0].requestNo, number);
    EXPECT_EQ(stored[0].runNo, 1);
    EXPECT_THAT(stored[0].title, HasSubstr("作业完成"));
    EXPECT_THAT(stored[0].title, HasSubstr("金融机构清单"));
    EXPECT_THAT(stored[0].body, HasSubstr("已记录")) << "the module's message";
    EXPECT_TRUE(notices("102").empty()) << "102 ticked the mail only";

    const auto mails = m_sink.messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "erp@example.com");
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"zs@example.com"}) << "the list's Mail before the user's own";
    // A title outside ASCII travels as an RFC 2047 encoded word in UTF-8.
    EXPECT_THAT(mails[0].data, HasSubstr("Subject: =?UTF-8?B?"));
    EXPECT_THAT(mimeText(mails[0].data), HasSubstr(number));
    EXPECT_EQ(mimeAttachment(mails[0].data, "BANKLIST.csv"), report);
    // The sink can hold the mail before the runner records its outcome, so this waits for both
    // deliveries, the stored message and the mail, to leave "pending".
    ASSERT_TRUE(waitFor([&] { return deliveries(number).size() == 2 && deliveries(number)[0].state == "sent"; }));
    for (const auto& d : deliveries(number))
        EXPECT_EQ(d.state, "sent") << d.recipient << " " << d.channel;
}

TEST_P(NoticesTest, AReportOverTheLimitIsNamedNotAttached)
{
    // The file below is exactly 1000 bytes and is still named rather than attached, so a report as
    // large as AttachLimitBytes is not attached.
    writeFiles("AttachLimitBytes = 1000\nReportLinkBase = https://reports.example.com/r/\n");
    installModule(CORVANE_RECORDING_MODULE);
    fs::create_directories(reportFolder("900000020001"));
    writeFile(reportFolder("900000020001") / "BANKLIST.pdf", std::string(1000, 'p'));
    startServer();
    storeRequest("90000002", R"(<Root><R1 ID="102" Msg="NNY"/></Root>)");

    ASSERT_TRUE(waitFor([&] { return !m_sink.messages().empty(); })) << serverLog();
    const auto mail = m_sink.messages().at(0);
    // With no Mail attribute in the list, the address comes from 102's own user record.
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"wenhua.li@example.com"}) << "the user's own address";
    EXPECT_FALSE(mimeAttachment(mail.data, "BANKLIST.pdf"));
    // The link is ReportLinkBase followed by the run's report key.
    EXPECT_THAT(mimeText(mail.data), HasSubstr("https://reports.example.com/r/900000020001"));
}

TEST_P(NoticesTest, AFailingJobNotifiesWithItsReason)
{
    writeFiles();
    installModule(CORVANE_RAISING_MODULE);
    startServer();
    // Through the form's environment entry 12, as the module hands it over.
    Variant conditions = jobConditions(m_dbName, "796", 0);
    // Entry 12 of the first row carries the recipient list as UTF-16 text. This is the path the
    // form's module uses, rather than storing the list straight into the database.
    conditions.at(0).at(12) = Variant(std::u16string(u"<?xml version=\"1.0\" encoding=\"GB2312\"?>"
                                                     u"<Root><R1 ID=\"796\" Name=\"王\" Type=\"1\" Msg=\"YNN\"/></Root>"));
    appserver::ConnectionOptions options;
    // The token from logging in as 796 is what lets this connection call the server object.
    options.token = appserver::ServerConnection::login("127.0.0.1", m_servers.back()->port(), "796", "796").token;
    appserver::ServerConnection connection(options);
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(m_servers.back()->port());
    connection.open();
    // Request only stores the job; the raising module fails later, in the runner, and that failure
    // is what produces the notice.
    const std::string number = invokeMember(connection.appServer(), "Request", {conditions}).toText();

    ASSERT_TRUE(waitFor([&] { return !notices("796").empty(); })) << serverLog();
    EXPECT_EQ(requestState(number), "failed");
    const auto notice = notices("796").at(0);
    EXPECT_THAT(notice.title, HasSubstr("作业失败"));
    EXPECT_THAT(notice.body, HasSubstr("失败原因"));
    // The reason comes from the raising module's error and is carried into the notice body.
    EXPECT_THAT(notice.body, HasSubstr("磁盘已满")) << "why the run failed";
}

TEST_P(NoticesTest, ARelayThatRefusesTwiceGetsTheMailOnceWithTheAttemptsRecorded)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    // The first two attempts are refused with a 451 reply; the third is accepted.
    m_sink.refuseNext(2);
    startServer();
    const std::string number = storeRequest("90000003", R"(<Root><R1 ID="205" Msg="NNY"/></Root>)");

    // It waits until the delivery leaves "pending". With RetryFirstSeconds = 1 the two retries
    // come after short pauses.
    ASSERT_TRUE(waitFor([&] { return !deliveries(number).empty() && deliveries(number)[0].state != "pending"; }))
        << serverLog();
    const auto delivery = deliveries(number).at(0);
    EXPECT_EQ(delivery.state, "sent");
    // Two refusals plus the accepted attempt make 3.
    EXPECT_EQ(delivery.attempts, 3);
    EXPECT_THAT(delivery.lastError, HasSubstr("451")) << "the last refusal stays with the run";
    EXPECT_EQ(m_sink.refused(), 2);
    ASSERT_EQ(m_sink.messages().size(), 1u) << "sent once";
    EXPECT_EQ(m_sink.messages()[0].recipients, std::vector<std::string>{"meiling.chen@example.com"});
}

TEST_P(NoticesTest, AMailThatKeepsFailingIsGivenUpAfterTheRetries)
{
    // RetryLimit counts the retries after the first try; refusing 10 covers every attempt the
    // limit allows.
    writeFiles("RetryLimit = 2\n");
    installModule(CORVANE_RECORDING_MODULE);
    m_sink.refuseNext(10);
    startServer();
    const std::string number = storeRequest("90000004", R"(<Root><R1 ID="205" Msg="NNY"/></Root>)");

    ASSERT_TRUE(waitFor([&] { return !deliveries(number).empty() && deliveries(number)[0].state == "failed"; }))
        << serverLog();
    // 1 first try + 2 retries = 3, after which the delivery is "failed" and nothing more is sent.
    EXPECT_EQ(deliveries(number)[0].attempts, 3) << "the first try and two retries";
    EXPECT_EQ(m_sink.refused(), 3);
    EXPECT_TRUE(m_sink.messages().empty());
}

TEST_P(NoticesTest, TheRelayLoginsPasswordComesFromAPrivateFileAndIsNeverLogged)
{
    // RetryLimit = 0 fails a delivery on its first refusal, so the password-file check shows at
    // once.
    writeFiles("MailUser = erp\nMailPasswordFile = mail.pw\nRetryLimit = 0\n");
    installModule(CORVANE_RECORDING_MODULE);
    m_sink.offerLogin();
    const fs::path passwordFile = m_files->dir().path() / "mail.pw";
    writeFile(passwordFile, "s3cret-pw\n");
    // Group read is enough for the runner to refuse the file; the error names mode 0600.
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    startServer();

    // The relay offers a login; with a group-readable file, this mail must fail instead of
    // sending.
    const std::string readable = storeRequest("90000009", R"(<Root><R1 ID="205" Msg="NNY"/></Root>)");
    ASSERT_TRUE(waitFor([&] { return !deliveries(readable).empty() && deliveries(readable)[0].state == "failed"; }))
        << serverLog();
    EXPECT_THAT(deliveries(readable)[0].lastError, HasSubstr("mode 0600"));

    // Narrowed to owner read and write without restarting the server, so the mode is checked when
    // a mail goes out, not only at startup.
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write);
    storeRequest("90000010", R"(<Root><R1 ID="205" Msg="NNY"/></Root>)");
    ASSERT_TRUE(waitFor([&] { return !m_sink.messages().empty(); })) << serverLog();
    // The sink records the credentials as user, a NUL byte, then password; the explicit length 13
    // keeps the NUL, which a plain C string would cut off. The trailing newline of the file is not
    // part of the password.
    EXPECT_EQ(m_sink.messages()[0].login, std::string("erp\0s3cret-pw", 13));
    // The check looks for a prefix of the password, so a partial copy in the log fails it too.
    EXPECT_THAT(serverLog(), Not(HasSubstr("s3cret")));
}

TEST_P(NoticesTest, ARelayWithoutStartTlsGetsNothingWhenTlsIsRequired)
{
    // The sink is started without STARTTLS here, so with RequireStartTls the delivery must fail
    // and no message may reach it.
    writeFiles("RequireStartTls = 1\nRetryLimit = 0\n");
    installModule(CORVANE_RECORDING_MODULE);
    startServer();
    const std::string number = storeRequest("90000011", R"(<Root><R1 ID="205" Msg="NNY"/></Root>)");
    ASSERT_TRUE(waitFor([&] { return !deliveries(number).empty() && deliveries(number)[0].state == "failed"; }))
        << serverLog();
    EXPECT_TRUE(m_sink.messages().empty());
}

TEST_P(NoticesTest, TheShortMessageGatewayGetsThePercentEncodedText)
{
    // CodePage goes under [Job Runner]; with 437 the texts are expected in English ("Job done"),
    // while the other tests expect Chinese titles.
    writeFiles("", "CodePage = 437\n");
    installModule(CORVANE_RECORDING_MODULE);
    startServer();
    // Mob holds characters that mean something in a query: they arrive as one value.
    const std::string number =
        storeRequest("90000005", R"(<Root><R1 ID="102" Mob="+86 138&amp;x=1" Msg="NYN"/><R2 ID="205" Msg="NYN"/></Root>)");

    ASSERT_TRUE(waitFor([&] { return m_gateway.smsReceived().size() == 2; })) << serverLog();
    const auto received = m_gateway.smsReceived();
    // The two sends can arrive in either order, so they are matched by number rather than by
    // position.
    std::multimap<std::string, std::string> byNumber;
    for (const auto& r : received) {
        EXPECT_EQ(r.method, "GET");
        ASSERT_EQ(r.values.count("to"), 1u) << r.target;
        ASSERT_EQ(r.values.count("text"), 1u) << r.target;
        byNumber.emplace(r.values.find("to")->second, r.values.find("text")->second);
        EXPECT_THAT(r.target, Not(HasSubstr(" "))) << "percent-encoded";
    }
    ASSERT_EQ(byNumber.count("+86 138&x=1"), 1u) << received[0].target;
    ASSERT_EQ(byNumber.count("13800000205"), 1u) << "the user's own mobile number";
    const std::string text = byNumber.find("13800000205")->second;
    EXPECT_THAT(text, HasSubstr("Job done"));
    EXPECT_THAT(text, HasSubstr("Financial Institution List"));
    EXPECT_THAT(text, HasSubstr(number));
    const auto toList = std::find_if(received.begin(), received.end(),
                                     [](const auto& r) { return r.target.find("to=%2B86%20138%26x%3D1&") != std::string::npos; });
    EXPECT_NE(toList, received.end()) << "the +, the blank, the & and the = of the number encoded";
}

TEST_P(NoticesTest, APostingGatewayGetsTheValuesAsAForm)
{
    writeFiles("SmsMethod = POST\n");
    installModule(CORVANE_RECORDING_MODULE);
    startServer();
    // After unescaping, the number is "138 0000&1", holding a blank and an & that must survive
    // form encoding.
    const std::string number = storeRequest("90000012", R"(<Root><R1 ID="102" Mob="138 0000&amp;1" Msg="NYN"/></Root>)");

    ASSERT_TRUE(waitFor([&] { return !m_gateway.smsReceived().empty(); })) << serverLog();
    const auto received = m_gateway.smsReceived().at(0);
    EXPECT_EQ(received.method, "POST");
    // With POST, the query part of the template is dropped from the target; the values are
    // form-encoded in the body, "to" before "text".
    EXPECT_EQ(received.target, "/sms") << "the values travel in the body";
    // The text's UTF-8 bytes are percent-encoded in the body, not sent raw.
    EXPECT_THAT(received.body, HasSubstr("to=138%200000%261&text=%E4%BD%9C%E4%B8%9A"));
    ASSERT_EQ(received.values.count("to"), 1u) << received.body;
    EXPECT_EQ(received.values.find("to")->second, "138 0000&1");
    EXPECT_THAT(received.values.find("text")->second, HasSubstr(number));
}

// Two servers share one PostgreSQL database: each mail of many runs is sent once.
TEST_P(NoticesTest, TwoServersSendEachMailOnce)
{
    if (GetParam() != erpdb::Backend::PostgreSQL)
        GTEST_SKIP() << "several servers share a PostgreSQL database";
    writeFiles("", "Workers = 3\n");
    installModule(CORVANE_RECORDING_MODULE);
    startServer();
    // The second process reads the same settings file and so the same database. Its error output
    // goes to its own file, and it stops when `second` is destroyed at the end of the test.
    const auto second = std::make_unique<ServerProcess>(CORVANE_APPSERVER_EXE, m_files->settingsFile(),
                                                  m_files->dir().path() / "second.err");
    constexpr int Requests = 30;
    for (int i = 1; i <= Requests; ++i)
        storeRequest(std::to_string(91000000 + i), R"(<Root><R1 ID="102" Msg="NNY"/><R2 ID="205" Msg="NNY"/></Root>)");

    ASSERT_TRUE(waitFor([&] { return m_sink.messages().size() >= 2 * Requests; })) << serverLog();
    // A mail sent twice could arrive after the 60th; the pause gives it time to show in the count
    // below.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::map<std::string, int> sent;
    for (const auto& mail : m_sink.messages())
        ++sent[mimeText(mail.data).substr(0, 200) + mail.recipients.at(0)];
    EXPECT_EQ(m_sink.messages().size(), 2u * Requests) << "no mail twice";
    EXPECT_EQ(sent.size(), 2u * Requests);
    // Every one of the 60 deliveries must be "sent" on its first attempt. A second attempt by the
    // other server would raise the count or change the attempts.
    EXPECT_EQ(m_database->connection()
                  .query("SELECT COUNT(*) FROM notice_deliveries WHERE state = 'sent' AND attempts = 1")
                  .text(0, 0),
              std::to_string(2 * Requests));
}

// The runner itself makes each next run of a periodic job; here the test makes the runs
// fall due one after the other.
TEST_P(NoticesTest, AJobFailingThreeTimesInARowNotifiesOnceAndItsNextSuccessAgain)
{
    writeFiles();
    installModule(CORVANE_RAISING_MODULE);
    startServer();
    const std::string number = storeRequest("90000006", R"(<Root><R1 ID="796" Msg="YNN"/></Root>)");
    // This waits until exactly `runs` runs exist, the last one has ended, and the request is no
    // longer running, so the next dueAgain does not overlap a run. It uses EXPECT because a
    // failure inside the lambda would only return from the lambda.
    const auto runEnds = [&](std::size_t runs) {
        EXPECT_TRUE(waitFor([&] {
            const auto all = erpdb::requestRuns(m_database->connection(), number);
            return all.size() == runs && all.back().state != "running" && requestState(number) != "running";
        })) << serverLog();
    };

    // Runs 1 to 3 all fail with the raising module, which makes one streak.
    runEnds(1);
    for (std::size_t run = 2; run <= 3; ++run) {
        dueAgain(number);
        runEnds(run);
    }
    ASSERT_EQ(notices("796").size(), 1u) << "one notice for three failures in a row";
    // The notice belongs to the first failure of the streak; runs 2 and 3 only log.
    EXPECT_EQ(notices("796")[0].runNo, 1);
    EXPECT_THAT(serverLog(), HasSubstr("failed again in a row"));

    // The module is swapped between runs and takes effect at the next run, so run 4 succeeds and
    // run 5 fails again.
    installModule(CORVANE_RECORDING_MODULE);
    dueAgain(number);
    runEnds(4);
    installModule(CORVANE_RAISING_MODULE);
    dueAgain(number);
    runEnds(5);
    const auto all = notices("796");
    ASSERT_EQ(all.size(), 3u) << "the success ends the streak, the next failure starts one";
    // Newest first: run 5 starts a new streak, run 4 is the success that ended the old one, and
    // run 1 comes last. That makes 3 notices.
    EXPECT_EQ(all[0].runNo, 5);
    EXPECT_EQ(all[1].runNo, 4);
    EXPECT_THAT(all[1].title, HasSubstr("作业完成"));

    // A rerun the user asked for is told of, whatever came before it.
    {
        erpdb::Transaction transaction(m_database->connection());
        // Queues a rerun of run 5 as its own run 6. The raising module is still installed, so run
        // 6 fails right after a failure and is still notified.
        erpdb::queueRerun(m_database->connection(), *erpdb::requestRun(m_database->connection(), number, 5),
                          "2024-05-15 12:00:00");
        transaction.commit();
    }
    ASSERT_TRUE(waitFor([&] { return notices("796").size() == 4; })) << serverLog();
    EXPECT_EQ(notices("796")[0].runNo, 6);
}

TEST_P(NoticesTest, AnUnreadableRecipientListNotifiesNobody)
{
    writeFiles();
    installModule(CORVANE_RECORDING_MODULE);
    startServer();
    // Nine entity levels, a through i, each one ten references to the one before, with a holding
    // ten characters. Expanding i would give 10^9 characters.
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE Root [<!ENTITY a "aaaaaaaaaa">)"
                               R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">)"
                               R"(<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">)"
                               R"(<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">)"
                               R"(<!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"><!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">)"
                               R"(]><Root><R1 ID="796" Name="&i;" Msg="YYY"/></Root>)";
    // R1 is never closed, so this list is not well-formed.
    const std::string broken = storeRequest("90000007", R"(<Root><R1 ID="796" Msg="YYY"></Root>)");
    const std::string laughing = storeRequest("90000008", laughs);

    // Both jobs still end "done": an unreadable list skips only the notices, not the run.
    for (const auto& number : {broken, laughing})
        ASSERT_TRUE(waitFor([&] { return requestState(number) == "done"; })) << number << "\n" << serverLog();
    EXPECT_TRUE(notices("796").empty());
    EXPECT_TRUE(deliveries(broken).empty());
    EXPECT_TRUE(deliveries(laughing).empty());
    EXPECT_THAT(serverLog(), HasSubstr("request=90000007 run=1 notifies nobody: the recipient list cannot be parsed"));
    // Only the prefix is checked for the nested-entity list, since its reason comes from the
    // document-type refusal rather than from a parse failure.
    EXPECT_THAT(serverLog(), HasSubstr("request=90000008 run=1 notifies nobody: "));
}

TEST_P(NoticesTest, ACallerListsAndMarksItsOwnNoticesOnly)
{
    writeFiles();
    std::int64_t own = 0;
    std::int64_t others = 0;
    {
        erpdb::Transaction transaction(m_database->connection());
        // The id 0 is replaced by the id insertNotice returns. The last empty field is left as is.
        // Both rows are in one committed transaction, so they exist before the server starts.
        own = erpdb::insertNotice(m_database->connection(), {0, "796", "00000001", 1, "2024-05-15 12:00:00",
                                                             "作业完成", "正文", ""});
        others = erpdb::insertNotice(m_database->connection(), {0, "102", "00000002", 1, "2024-05-15 12:00:01",
                                                                "作业失败", "原因", ""});
        transaction.commit();
    }
    startServer();
    appserver::ConnectionOptions options;
    // The caller acts as 796; every call below names a user, and only 796 may be named.
    options.token = appserver::ServerConnection::login("127.0.0.1", m_servers.back()->port(), "796", "796").token;
    appserver::ServerConnection connection(options);
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(m_servers.back()->port());
    connection.open();
    const Variant server = connection.appServer();

    // Arguments are the user and an unread-only flag. Each row is id, time, request number, run
    // number, title, body and a read flag.
    const Variant listed = invokeMember(server, "ListNotices", {Variant::arrayOf({Variant("796"), Variant(false)})});
    EXPECT_EQ(listed, Variant::arrayOf({Variant::arrayOf({Variant(own), Variant("2024-05-15 12:00:00"),
                                                          Variant("00000001"), Variant(std::int64_t{1}),
                                                          Variant("作业完成"), Variant("正文"), Variant(false)})}));
    // Only 796's own id counts, so asking for both ids marks 1 and leaves 102's notice as it was.
    EXPECT_EQ(invokeMember(server, "MarkNoticesRead",
                           {Variant::arrayOf({Variant("796"), Variant::arrayOf({Variant(own), Variant(others)})})}),
              Variant(std::int64_t{1}))
        << "another user's notice is not marked";
    EXPECT_EQ(invokeMember(server, "ListNotices", {Variant::arrayOf({Variant("796"), Variant(true)})}),
              Variant::arrayOf({}))
        << "nothing unread";
    // Entry 6 of the row is the read flag, now set.
    EXPECT_EQ(invokeMember(server, "ListNotices", {Variant::arrayOf({Variant("796"), Variant(false)})}).at(0).at(6),
              Variant(true));
    // Naming another user fails for listing as well as for marking.
    EXPECT_THAT(failureOf(server, "ListNotices", {Variant::arrayOf({Variant("102"), Variant(false)})}),
                HasSubstr("cannot act for user 102"));
    EXPECT_THAT(failureOf(server, "MarkNoticesRead", {Variant::arrayOf({Variant("102"), Variant::arrayOf({Variant(others)})})}),
                HasSubstr("cannot act for user 102"));
    // Read straight from the database: the refused mark changed nothing.
    EXPECT_EQ(erpdb::userNotices(m_database->connection(), "102", true, 10).size(), 1u) << "still unread";
}

// Every test above runs on both backends; the two-server test skips itself on SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, NoticesTest, ::testing::Values(erpdb::Backend::SQLite, erpdb::Backend::PostgreSQL),
                         backendLabel);

// A login goes without TLS to a relay on this machine only.
TEST(MailRelay, OnlyARelayOnThisMachineTakesALoginWithoutTls)
{
    for (const char* url : {"smtp://localhost:25", "smtp://127.0.0.1:2525", "smtp://user@127.0.0.5/", "smtp://[::1]:25"})
        EXPECT_TRUE(appserver::isLoopbackRelay(url)) << url;
    // Host names that only begin with a loopback name or address are refused, and so is [::2]; a
    // host outside loopback fails however the URL is written.
    for (const char* url : {"smtp://mail.example.com:25", "smtp://10.0.0.5", "smtp://localhost.example.com",
                            "smtp://127.0.0.1.example.com", "smtp://[::2]:25", "smtp://evil@mail.example.com"})
        EXPECT_FALSE(appserver::isLoopbackRelay(url)) << url;
}

TEST(NoticeSettings, DefaultsAndRefusals)
{
    const auto read = [](const std::string& notices) {
        // The second argument is the base folder against which relative file settings are
        // resolved.
        return appserver::ServerSettings::fromIni(platform::IniFile::parse("[Notices]\n" + notices), "/srv/corvane").notices;
    };
    const appserver::NoticeSettings defaults = read("");
    // 5 << 20 is 5,242,880 bytes.
    EXPECT_EQ(defaults.attachLimitBytes, 5 << 20);
    EXPECT_EQ(defaults.retryLimit, 4);
    EXPECT_FALSE(defaults.smsPost);
    // The method is matched without regard to case.
    EXPECT_TRUE(read("SmsMethod = post\nSmsGateway = https://gw/s?m={to}&t={text}\n").smsPost);
    // A relative MailPasswordFile is joined to the base folder given to fromIni.
    EXPECT_EQ(read("MailPasswordFile = mail.pw\n").mailPasswordFile, fs::path("/srv/corvane/mail.pw"));

    const struct {
        const char* desc;
        const char* notices;
        const char* reason;
    } cases[] = {
        {"a relay that is not SMTP", "MailRelay = http://mail\nMailFrom = a@b\n", "MailRelay must begin with smtp://"},
        {"a relay without a sender", "MailRelay = smtp://mail\n", "MailFrom must be a mail address"},
        {"a gateway without {text}", "SmsGateway = http://gw/s?to={to}\n", "holding {to} and {text}"},
        {"a gateway that is not HTTP", "SmsGateway = file:///s?{to}{text}\n", "http:// or https://"},
        {"a method HTTP has not", "SmsMethod = PUT\n", "SmsMethod must be GET or POST"},
        {"retries without end", "RetryLimit = 1000\n", "RetryLimit must be a number from 0 to 20"},
        {"no pause", "RetryFirstSeconds = 0\n", "RetryFirstSeconds must be a number from 1"},
    };
    // Each case must throw a ConfigError naming both the reason and the [Notices] section. If a
    // case is accepted, the failure is recorded and the loop goes on to the next case.
    for (const auto& c : cases) {
        try {
            read(c.notices);
            ADD_FAILURE() << c.desc << ": accepted";
        } catch (const erpdb::ConfigError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.desc;
            EXPECT_THAT(error.what(), HasSubstr("[Notices]")) << c.desc;
        }
    }
}

// What the reader takes from a recipient list, and what it refuses.
TEST(NoticeRecipients, ReadsEveryRecipientOfTheList)
{
    // The list mixes an element that is not an R element, an R element with no ID, a repeated ID
    // (796 in R2), a two-digit R12 and lower-case letters in Msg.
    const auto recipients = appserver::parseNoticeRecipients(
        std::string(Declaration)
        + R"(<Root><R1 ID="796" Name="" Type="5" Msg="YNN"/><R3 ID="102" Name="张三" Mob="13800000000")"
          R"( Mail="zs@example.com" Type="1" Msg="yyy"/><Other ID="9"/><R12 ID="205" Msg="NNY"/><R2 ID="796" Msg="NNN"/>)"
          R"(<R4 Name="no code" Msg="YYY"/></Root>)");
    // The repeated 796 keeps its first entry (YNN), not R2's NNN.
    ASSERT_EQ(recipients.size(), 3u) << "R-elements with a code, each code once";
    EXPECT_EQ(recipients[0].id, "796");
    EXPECT_EQ(recipients[0].type, "5");
    EXPECT_TRUE(recipients[0].message);
    EXPECT_FALSE(recipients[0].shortMessage);
    EXPECT_FALSE(recipients[0].byMail);
    EXPECT_EQ(recipients[1].name, "张三") << "UTF-8 whatever the declaration says";
    EXPECT_EQ(recipients[1].mobile, "13800000000");
    EXPECT_EQ(recipients[1].mail, "zs@example.com");
    // Lower-case "yyy" counts as yes for all three.
    EXPECT_TRUE(recipients[1].message && recipients[1].shortMessage && recipients[1].byMail);
    EXPECT_EQ(recipients[2].id, "205");
    EXPECT_TRUE(recipients[2].byMail);
    // These give no recipients without an error, whereas "Y" in the refusal test is an error.
    for (const char* none : {"", "N", "  "})
        EXPECT_TRUE(appserver::parseNoticeRecipients(none).empty()) << '"' << none << '"';
}

TEST(NoticeRecipients, AnAlarmCodeNotifiesTheSubmitter)
{
    // Code 1 gives an empty list, which the reader turns into no recipients.
    EXPECT_EQ(appserver::alarmRecipients("796", 1), "") << "1: no alarm";
    const struct {
        std::int64_t code;
        bool message;
        bool pager;
    } cases[] = {{2, true, false}, {3, false, true}, {4, true, true}};
    for (const auto& c : cases) {
        // The user code holds a quote, a < and an &. Reading it back unchanged shows they were
        // escaped in the XML the code builds.
        const auto recipients = appserver::parseNoticeRecipients(appserver::alarmRecipients("a\"<&b", c.code));
        ASSERT_EQ(recipients.size(), 1u) << c.code;
        EXPECT_EQ(recipients[0].id, "a\"<&b") << "the user code is escaped";
        EXPECT_EQ(recipients[0].message, c.message) << c.code;
        EXPECT_EQ(recipients[0].shortMessage, c.pager) << c.code << ": the pager is the short message";
        EXPECT_FALSE(recipients[0].byMail) << c.code;
    }
}

TEST(NoticeRecipients, RefusesWhatItCannotReadSafely)
{
    const struct {
        const char* desc;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"not well-formed", R"(<Root><R1 ID="1"></Root>)", "cannot be parsed"},
        {"not XML at all", "Y", "cannot be parsed"},
        {"an outside entity", R"(<!DOCTYPE Root [<!ENTITY x SYSTEM "file:///etc/passwd">]><Root><R1 ID="&x;"/></Root>)",
         "external entity"},
        {"an entity, even one unused", R"(<!DOCTYPE Root [<!ENTITY a "x">]><Root><R1 ID="1"/></Root>)",
         "document type"},
        {"an outside DTD", R"(<!DOCTYPE Root SYSTEM "http://127.0.0.1:9/r.dtd"><Root><R1 ID="1"/></Root>)",
         "document type"},
        {"another root", R"(<Notify><User>102</User></Notify>)", "no Root element"},
        {"too large", "<Root>" + std::string(appserver::MaxRecipientListBytes, ' ') + "</Root>", "larger than"},
    };
    // Each case must throw a NoticeRecipientsError whose text holds the reason. Any DOCTYPE is
    // refused, even one that declares only an unused entity.
    for (const auto& c : cases) {
        try {
            appserver::parseNoticeRecipients(c.xml);
            ADD_FAILURE() << c.desc << ": accepted";
        } catch (const appserver::NoticeRecipientsError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.desc;
        }
    }
}

} // namespace
} // namespace corvane::test
