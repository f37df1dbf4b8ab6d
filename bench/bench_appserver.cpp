// The application server against its baselines, measured in the same run:
//   a Request round trip over loopback gRPC  vs  a bare gRPC echo of the same payload;
//   Request submissions per second           vs  plain inserts of the same rows.
// Read the ratios (time of ours / time of the baseline), not the absolute numbers.
#include "appserver/app_service.h"
#include "appserver/client/server_connection.h"
#include "appserver/report_counter.h"
#include "appserver/server_host.h"
#include "appserver/client/variant_wire.h"
#include "erpdb/seed.h"
#include "erpdb/server_records.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace corvane;

/// A job's condition array as the job layer sends it.
Variant conditions()
{
    // The environment is a one-based array that is filled from slot 1 to slot 14. Every slot is
    // set before the function returns: the loop fills 1 to 9, and the lines below fill 7 and 10 to
    // 14.
    Variant env = Variant::array({{1, 14}});
    // Environment 6 names the company database the server holds: BENCH.
    const char16_t* texts[] = {u"BANKLIST", nullptr, nullptr, u"DEMO", u"796", u"BENCH", nullptr, u"BANKLISTS.Class1", u"R"};
    // Slots 1 to 9 take the texts in order, and a null entry leaves Variant(14) in that slot. Slot
    // 7 gets such a null and is overwritten with a date just below.
    for (int i = 1; i <= 9; ++i)
        env.at(i) = texts[i - 1] ? Variant(texts[i - 1]) : Variant(14);
    env.at(7) = Variant::dateTime(45427.5);
    env.at(10) = Variant(0);
    env.at(11) = Variant::dateTime(45427.5);
    env.at(12) = Variant(u"");
    env.at(13) = Variant(u"0");
    env.at(14) = Variant(u"1");
    // Each of the twenty rows has a code of B plus three copies of one digit, cycling on i % 10.
    // Rows 0 and 10 both get B000 and rows 9 and 19 both get B999, so every code appears twice.
    std::vector<Variant> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(Variant::arrayOf({Variant(u"B" + std::u16string(3, u'0' + i % 10)), Variant(u"北岬国际银行")}));
    // The one-character text goes ahead of the twenty rows, so the value list's second item holds
    // 21 elements.
    rows.insert(rows.begin(), Variant(u"\x05"));
    Variant captions = Variant::arrayOf({Variant::arrayOf({Variant(u"类别"), Variant(u"cbo01")}),
                                         Variant::arrayOf({Variant(u"机构"), Variant(u"sp02")})}, 1);
    Variant values = Variant::arrayOf({Variant(u"1"), Variant::arrayOf(std::move(rows))}, 1);
    // The triple is built in the order environment, captions, values. The same value is sent by
    // both Request benchmarks, and its JSON form is stored by the insert baseline.
    return Variant::arrayOf({env, captions, values});
}

/// One seeded SQLite database and a server context on it, for the whole program.
struct Environment {
    // The folder name carries the process id, so two runs at once use separate SQLite folders.
    std::filesystem::path folder;
    std::shared_ptr<appserver::ServerContext> context;

    Environment()
    {
        folder = std::filesystem::temp_directory_path() / std::string("bench_appserver_").append(std::to_string(getpid()));
        appserver::ServerSettings settings;
        settings.database = erpdb::ErpDbConfig::sqlite(folder);
        settings.databaseName = "BENCH";
        // The database is created and seeded through its own handle before the context is made
        // from the same settings. The context therefore opens a database that already holds the
        // demo data.
        auto database = erpdb::Database::open(settings.database, "BENCH", erpdb::OpenMode::CreateIfMissing);
        erpdb::seedDemo(*database, {.generatedInstitutions = 0, .passwordIterations = 1000});
        context = appserver::ServerContext::create(settings, {});
    }
    // This runs at static destruction, after every benchmark has finished. remove_all on a missing
    // folder removes nothing and reports no error.
    ~Environment() { std::filesystem::remove_all(folder); }

    // As a function-local static, the environment is built once, on the first benchmark that asks
    // for it. The bare echo benchmark never asks, so it runs without it.
    static Environment& instance()
    {
        static Environment environment;
        return environment;
    }
};

/// The baseline service: answers Invoke with the arguments it got, nothing else.
class EchoService final : public appserver::v1::AppServer::Service {
    grpc::Status Invoke(grpc::ServerContext*, const appserver::v1::InvokeRequest* request,
                        appserver::v1::InvokeReply* reply) override
    {
        // The reply carries the whole argument list back, so both directions move the condition
        // payload as a real call with its arguments would.
        reply->mutable_result()->set_text("202405150001");
        *reply->mutable_args() = request->args();
        return grpc::Status::OK;
    }
};

void BM_RequestRoundTripOverGrpc(benchmark::State& state)
{
    auto& environment = Environment::instance();
    // Port 0 lets the host bind a free port, and host.port() reports the one it got to the login
    // and the connection.
    appserver::ServerHost host(environment.context, "127.0.0.1:0");
    appserver::ConnectionOptions options;
    options.token = appserver::ServerConnection::login("127.0.0.1", host.port(), "796", "796").token;
    appserver::ServerConnection connection(options);
    // The class name and port are set before open(). The host and the connection live across the
    // loop, so only the calls are timed.
    connection.setServerName(appserver::ReportCounterClassName);
    connection.setPort(host.port());
    connection.open();
    const Variant server = connection.appServer();
    const Variant sent = conditions();
    for (auto _ : state)
        benchmark::DoNotOptimize(invokeMember(server, "Request", {sent}));
    // One item per call, so the report shows calls per second.
    state.SetItemsProcessed(state.iterations());
}
// Wall time is used because the calling thread's CPU time would leave out the time spent waiting
// on the server's threads.
BENCHMARK(BM_RequestRoundTripOverGrpc)->UseRealTime();

void BM_BareGrpcEchoOfTheSamePayload(benchmark::State& state)
{
    EchoService service;
    int port = 0;
    grpc::ServerBuilder builder;
    // gRPC writes the chosen port into `port` when BuildAndStart runs, before the stub connects to
    // it.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    auto server = builder.BuildAndStart();
    auto stub = appserver::v1::AppServer::NewStub(
        grpc::CreateChannel(std::string("127.0.0.1:").append(std::to_string(port)), grpc::InsecureChannelCredentials()));
    const Variant sent = conditions();
    // The request is built and encoded inside the loop, so its serialisation is timed like the
    // connection's own.
    for (auto _ : state) {
        appserver::v1::InvokeRequest request;
        request.set_server_name(appserver::ReportCounterClassName);
        request.set_member("Request");
        appserver::toWire(sent, *request.add_args());
        grpc::ClientContext context;
        appserver::v1::InvokeReply reply;
        if (!stub->Invoke(&context, request, &reply).ok())
            state.SkipWithError("echo failed");
        // Decoding the result keeps the reply's parse in the timed work, matching the client side
        // of the real round trip.
        benchmark::DoNotOptimize(appserver::fromWire(reply.result()));
    }
    state.SetItemsProcessed(state.iterations());
    server->Shutdown();
}
BENCHMARK(BM_BareGrpcEchoOfTheSamePayload)->UseRealTime();

void BM_RequestSubmissionsInProcess(benchmark::State& state)
{
    auto& environment = Environment::instance();
    // The ReportCounter is called directly as a Dispatch, so the Request cost is measured without
    // gRPC or a connection.
    const Variant server(std::shared_ptr<Dispatch>(std::make_shared<appserver::ReportCounter>(environment.context, std::nullopt)));
    const Variant sent = conditions();
    for (auto _ : state)
        benchmark::DoNotOptimize(invokeMember(server, "Request", {sent}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestSubmissionsInProcess)->UseRealTime();

void BM_PlainInsertsOfTheSameRows(benchmark::State& state)
{
    auto& environment = Environment::instance();
    // One lease is held for the whole benchmark, so acquiring a connection is not timed.
    auto lease = environment.context->serverDatabase();
    // Built by initialisation: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning literals.
    erpdb::JobRequest row{.requestNo = {}, .companyId = "DEMO", .userId = "796", .programCode = "BANKLIST",
                          .programType = "R", .serverClass = "BANKLISTS.Class1", .generationMode = 0, .runAt = {},
                          .notifyXml = {}, .workstation = {}, .reportKey = {}, .conditions = variantToJson(conditions()),
                          .status = "queued", .message = {}, .createdAt = "2024-05-15 12:00:00",
                          .updatedAt = "2024-05-15 12:00:00", .finishedAt = {},
                          .nextRunAt = "2024-05-15 12:00:00", .runCount = 0};
    std::int64_t serial = 0;
    for (auto _ : state) {
        // The serial restarts at zero each time this function runs, giving P1, P2 and so on;
        // iteration 12 writes P12.
        row.requestNo = std::to_string(++serial);
        row.requestNo.insert(0, 1, 'P');
        row.reportKey = row.requestNo;
        // Each row is inserted in its own transaction and committed, so every row pays its own
        // commit.
        erpdb::Transaction transaction(lease.connection());
        erpdb::insertJobRequest(lease.connection(), row);
        transaction.commit();
    }
    // This runs after the timing loop and is not timed. It removes every P row, so the next run's
    // P1 onward do not meet rows left from this one.
    lease.connection().execute("DELETE FROM job_requests WHERE request_no LIKE 'P%'");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainInsertsOfTheSameRows)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
