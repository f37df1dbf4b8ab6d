// Many clients on two application server processes sharing one PostgreSQL database,
// against its baseline in the same run:
//   50 clients, each on its own gRPC connection to one of two corvane-appserver
//   processes, submitting Request (a numbered job stored on the database)
//   vs  50 database connections of this process inserting the same job rows directly,
//   each in its own transaction, on the same database of the same throw-away cluster
//   (so with the same durability settings).
// Read the ratio of submissions per second (ours / the baseline's). Beside them, 50
// clients calling a bare gRPC echo in this process: what the transport alone allows.
#include "appserver/client/server_connection.h"
#include "appserver/client/variant_wire.h"
#include "appserver.grpc.pb.h"
#include "appserver/report_counter.h"
#include "erpdb/database.h"
#include "erpdb/server_records.h"
#include "erpdb_sandbox.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace corvane;

constexpr int Clients = 50;

/// The condition array of a job as the module sends it for company DEMO of `dbName`.
Variant jobConditions(const std::string& dbName)
{
    Variant env = Variant::array({{1, 14}});
    const char16_t* texts[] = {u"BANKLIST", nullptr, nullptr, u"DEMO", u"796", nullptr, nullptr, u"BANKLISTS.Class1", u"R"};
    for (int i = 1; i <= 9; ++i)
        env.at(i) = texts[i - 1] ? Variant(texts[i - 1]) : Variant(14);
    env.at(6) = Variant(dbName);
    env.at(7) = Variant::dateTime(45427.5);
    env.at(10) = Variant(0);
    env.at(11) = Variant::dateTime(45427.5);
    env.at(12) = Variant(u"");
    env.at(13) = Variant(u"0");
    env.at(14) = Variant(u"1");
    Variant captions = Variant::arrayOf({Variant::arrayOf({Variant(u"金融机构类别"), Variant(u"cbo01")}),
                                         Variant::arrayOf({Variant(u"制表日期"), Variant(u"edPrintDate")})}, 1);
    Variant values = Variant::arrayOf({Variant::arrayOf({Variant(u"\x04"), Variant(u"B001"), Variant(u"B999")}),
                                       Variant(u"20240515")}, 1);
    return Variant::arrayOf({env, captions, values});
}

/// A seeded database in the process's throw-away cluster and two server processes on
/// it, for the whole program; `ready` is false (with the reason) without PostgreSQL.
struct Environment {
    std::unique_ptr<test::ErpDbSandbox> sandbox;
    std::string dbName;
    test::TempDir files;
    std::unique_ptr<test::ServerProcess> servers[2];
    std::string token;
    bool ready = false;
    std::string reason;

    Environment()
    {
        sandbox = std::make_unique<test::ErpDbSandbox>(erpdb::Backend::PostgreSQL);
        if (!sandbox->available()) {
            reason = sandbox->reason();
            return;
        }
        dbName = sandbox->newName();
        sandbox->createSeeded(dbName);
        const auto& pg = sandbox->config().postgres;
        files.write("CorvaneS.ini", "[Application Server]\nDatabase = " + dbName
                                        + "\nThreads = 8\n[ERP Database]\nBackend = PostgreSQL\nHost = " + pg.host
                                        + "\nPort = " + pg.port + "\nUser = " + pg.user
                                        // Submissions alone: no job runner works the queue meanwhile.
                                        + "\n[Job Runner]\nEnabled = 0\n");
        for (auto& server : servers)
            server = std::make_unique<test::ServerProcess>(APPSERVER_EXE, files.path() / "CorvaneS.ini",
                                                           files.path() / "server.err");
        token = appserver::ServerConnection::login("127.0.0.1", servers[0]->port(), "796", "796").token;
        ready = true;
    }

    static Environment& instance()
    {
        static Environment environment;
        return environment;
    }
};

void BM_ConcurrentSubmissions(benchmark::State& state)
{
    auto& environment = Environment::instance();
    if (!environment.ready) {
        state.SkipWithError(("no PostgreSQL: " + environment.reason).c_str());
        return;
    }
    appserver::ConnectionOptions options;
    options.token = environment.token;
    options.callTimeout = std::chrono::seconds(60);
    appserver::ServerConnection connection(options);
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(environment.servers[state.thread_index() % 2]->port());
    connection.open();
    const Variant server = connection.appServer();
    const Variant sent = jobConditions(environment.dbName);
    for (auto _ : state) {
        if (invokeMember(server, "Request", {sent}).toText().empty())
            state.SkipWithError("no request number");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcurrentSubmissions)->Threads(Clients)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_ConcurrentInserts(benchmark::State& state)
{
    auto& environment = Environment::instance();
    if (!environment.ready) {
        state.SkipWithError(("no PostgreSQL: " + environment.reason).c_str());
        return;
    }
    auto database = erpdb::Database::open(environment.sandbox->config(), environment.dbName, erpdb::OpenMode::Existing);
    // The row a submission stores, numbered apart from the server's numbers.
    erpdb::JobRequest row{.requestNo = {}, .companyId = "DEMO", .userId = "796", .programCode = "BANKLIST",
                          .programType = "R", .serverClass = "BANKLISTS.Class1", .generationMode = 0, .runAt = {},
                          .notifyXml = {}, .workstation = {}, .reportKey = {},
                          .conditions = variantToJson(jobConditions(environment.dbName)), .status = "queued",
                          .message = {}, .createdAt = "2024-05-15 12:00:00", .updatedAt = "2024-05-15 12:00:00",
                          .finishedAt = {}, .nextRunAt = "2024-05-15 12:00:00", .runCount = 0};
    static std::atomic<std::int64_t> inserted{0};
    for (auto _ : state) {
        row.requestNo = "P" + std::to_string(++inserted);
        row.reportKey = row.requestNo;
        erpdb::Transaction transaction(database->connection());
        erpdb::insertJobRequest(database->connection(), row);
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_ConcurrentInserts)->Threads(Clients)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Answers Invoke with the arguments it got, nothing else.
class EchoService final : public appserver::v1::AppServer::Service {
    grpc::Status Invoke(grpc::ServerContext*, const appserver::v1::InvokeRequest* request,
                        appserver::v1::InvokeReply* reply) override
    {
        reply->mutable_result()->set_text("202405150001");
        *reply->mutable_args() = request->args();
        return grpc::Status::OK;
    }
};

struct Echo {
    EchoService service;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
    Echo()
    {
        grpc::ServerBuilder builder;
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        builder.RegisterService(&service);
        server = builder.BuildAndStart();
    }
    static Echo& instance()
    {
        static Echo echo;
        return echo;
    }
};

void BM_Floor_ConcurrentGrpcEcho(benchmark::State& state)
{
    auto& environment = Environment::instance();
    auto stub = appserver::v1::AppServer::NewStub(grpc::CreateChannel(
        "127.0.0.1:" + std::to_string(Echo::instance().port), grpc::InsecureChannelCredentials()));
    const Variant sent = jobConditions(environment.dbName);
    for (auto _ : state) {
        appserver::v1::InvokeRequest request;
        request.set_server_name(appserver::ReportCounterClassName);
        request.set_member("Request");
        appserver::toWire(sent, *request.add_args());
        grpc::ClientContext context;
        appserver::v1::InvokeReply reply;
        if (!stub->Invoke(&context, request, &reply).ok())
            state.SkipWithError("echo failed");
        benchmark::DoNotOptimize(appserver::fromWire(reply.result()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Floor_ConcurrentGrpcEcho)->Threads(Clients)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
