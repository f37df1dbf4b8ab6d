// Malformed and hostile wire messages get a gRPC error, and the server goes on serving.
#include "appserver_fixture.h"

#include "appserver.grpc.pb.h"
#include "appserver/app_service.h"
#include "appserver/client/variant_wire.h"
#include "erpdb/server_records.h"

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <gmock/gmock.h>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;

// Encodes value as a protobuf varint: seven bits per byte, lowest first, with the top bit set on
// every byte but the last; 300 gives 0xAC 0x02.
std::string varint(std::uint64_t value)
{
    std::string out;
    do {
        char byte = static_cast<char>(value & 0x7F);
        value >>= 7;
        out += static_cast<char>(byte | (value ? 0x80 : 0));
    } while (value);
    return out;
}

std::string field(int number, const std::string& bytes)
{
    // The key is the field number shifted left three bits with wire type 2, length-delimited, so
    // field(1, "x") yields 0x0A 0x01 'x'.
    return varint(static_cast<std::uint64_t>(number) << 3 | 2) + varint(bytes.size()) + bytes;
}

/// An InvokeRequest of "Request" whose argument nests `depth` one-element arrays,
/// written byte by byte as a hostile peer could.
std::string deepInvoke(int depth)
{
    std::string value = field(7, "x");
    const std::string bounds = field(1, std::string("\x08\x00\x10\x00", 4));
    // Each pass wraps the previous value as the only item of an array with one bounds entry, so
    // the message grows by only a few bytes per level and even depth 1000 stays small.
    for (int i = 0; i < depth; ++i)
        value = field(9, bounds + field(2, value));
    return field(1, appserver::ReportCounterClassName) + field(2, "Request") + field(3, value);
}

// Runs against the server that AppServerTest starts; SetUp opens an insecure channel to its port
// and logs in once, keeping the token for the calls.
class WireTest : public AppServerTest {
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        // A skipped base setup has no server to connect to, so nothing more is done.
        if (IsSkipped())
            return;
        m_channel = grpc::CreateChannel("127.0.0.1:" + std::to_string(port()), grpc::InsecureChannelCredentials());
        m_token = appserver::ServerConnection::login("127.0.0.1", port(), "796", "796").token;
    }

    void authorize(grpc::ClientContext& context, const std::string& token)
    {
        context.AddMetadata("authorization", "Bearer " + token);
        // The 30-second deadline makes a server that hangs fail the test instead of blocking it.
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
    }

    // Sends the bytes as they are through a generic stub, so malformed protobuf reaches the server
    // without the client parsing it; only the status is returned and the answer is ignored.
    grpc::Status rawInvoke(const std::string& bytes)
    {
        grpc::GenericStub stub(m_channel);
        grpc::CompletionQueue queue;
        grpc::ClientContext context;
        authorize(context, m_token);
        grpc::Slice slice(bytes);
        const grpc::ByteBuffer request(&slice, 1);
        auto call = stub.PrepareUnaryCall(&context, "/corvane.appserver.v1.AppServer/Invoke", request, &queue);
        call->StartCall();
        grpc::ByteBuffer answer;
        grpc::Status status;
        // One call is pending on the queue, so any tag will do and Next returns when that call
        // finishes.
        call->Finish(&answer, &status, reinterpret_cast<void*>(1));
        void* tag = nullptr;
        bool ok = false;
        queue.Next(&tag, &ok);
        return status;
    }

    grpc::Status typedInvoke(const appserver::v1::InvokeRequest& request, const std::string& token,
                             appserver::v1::InvokeReply& reply)
    {
        auto stub = appserver::v1::AppServer::NewStub(m_channel);
        grpc::ClientContext context;
        // An empty token sends no authorization header and no deadline at all.
        if (!token.empty())
            authorize(context, token);
        return stub->Invoke(&context, request, &reply);
    }

    /// A call of `member` on the connection `connection` of the test's session.
    grpc::Status invokeOn(const std::string& connection, const std::string& member, std::vector<Variant> args = {})
    {
        appserver::v1::InvokeRequest request;
        request.set_server_name(appserver::ReportCounterClassName);
        request.set_member(member);
        for (const Variant& arg : args)
            appserver::toWire(arg, *request.add_args());
        auto stub = appserver::v1::AppServer::NewStub(m_channel);
        grpc::ClientContext context;
        authorize(context, m_token);
        // Calls with the same connection header share state: LoadTable on one makes its rows
        // visible to schemeRowsOn on that same one.
        context.AddMetadata("corvane-connection", connection);
        appserver::v1::InvokeReply reply;
        return stub->Invoke(&context, request, &reply);
    }
    std::size_t schemeRowsOn(const std::string& connection)
    {
        appserver::v1::DataSetRequest request;
        request.set_server_name(appserver::ReportCounterClassName);
        request.set_provider(appserver::SchemeProvider);
        auto stub = appserver::v1::AppServer::NewStub(m_channel);
        grpc::ClientContext context;
        authorize(context, m_token);
        context.AddMetadata("corvane-connection", connection);
        appserver::v1::DataSetReply reply;
        // The read itself must succeed; the row count then tells whether the connection still
        // holds what LoadTable loaded.
        EXPECT_TRUE(stub->ReadDataSet(&context, request, &reply).ok());
        return static_cast<std::size_t>(reply.rows_size());
    }

    std::shared_ptr<grpc::Channel> m_channel;
    std::string m_token;
};

TEST_P(WireTest, HostileMessagesAreErrorsNotCrashes)
{
    // The first two are not valid protobuf, 1000 levels pass protobuf's own nesting limit while 40
    // pass only the server's, and 50 << 20 is 52,428,800 bytes of text, past the size a message
    // may have.
    struct {
        const char* desc;
        std::string bytes;
        grpc::StatusCode code;
    } cases[] = {
        {"not protobuf", std::string("\xff\xff\xff\xff\x0f", 5), grpc::StatusCode::INTERNAL},
        {"a length past the end", std::string("\x0a\x7f" "abc", 5), grpc::StatusCode::INTERNAL},
        {"arrays 1000 deep (past protobuf's own limit)", deepInvoke(1000), grpc::StatusCode::INTERNAL},
        {"arrays 40 deep (past the server's limit)", deepInvoke(40), grpc::StatusCode::INVALID_ARGUMENT},
        {"50 MB", field(1, appserver::ReportCounterClassName) + field(2, "Request") + field(3, field(7, std::string(50 << 20, 'x'))),
         grpc::StatusCode::RESOURCE_EXHAUSTED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawInvoke(c.bytes).error_code(), c.code) << c.desc;

    // Well-formed messages that no Variant can be.
    appserver::v1::InvokeRequest request;
    request.set_server_name(appserver::ReportCounterClassName);
    request.set_member("Request");
    auto& array = *request.add_args()->mutable_array();
    // A high bound of 2147483646 with the low bound left unset claims about two billion items
    // while carrying one; the server must refuse it by count instead of building the array.
    array.add_bounds()->set_high(2147483646);
    array.add_items()->set_integer(1);
    appserver::v1::InvokeReply reply;
    const grpc::Status lying = typedInvoke(request, m_token, reply);
    EXPECT_EQ(lying.error_code(), grpc::StatusCode::INVALID_ARGUMENT);
    EXPECT_THAT(lying.error_message(), HasSubstr("fewer items"));

    // Clear leaves the argument with no kind set.
    request.mutable_args(0)->Clear(); // a value of no kind
    EXPECT_EQ(typedInvoke(request, m_token, reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT);
    // A wide_text of three bytes is refused as well.
    request.mutable_args(0)->set_wide_text("odd");
    EXPECT_EQ(typedInvoke(request, m_token, reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT);

    // A direct call after all the refused messages shows that the server still answers.
    EXPECT_TRUE(invokeMember(server(), "Request", {jobConditions(dbName(), "796")}).isText()) << "still serving";
}

TEST_P(WireTest, OneCallHoldsAtMostAHundredThousandArrayItems)
{
    // Builds one argument of count empty items with high bound count - 1; each item takes only a
    // few bytes on the wire.
    const auto emptyItems = [](int count) {
        appserver::v1::Value value;
        auto& array = *value.mutable_array();
        array.add_bounds()->set_high(count - 1);
        for (int i = 0; i < count; ++i)
            array.add_items()->set_empty(true);
        return value;
    };
    // The limit counts items across all arguments: a million tiny items fit in about 4 MB yet are
    // refused, two arguments of 60,000 are refused together though each alone is under it, and
    // exactly 100,000 passes the wire check, leaving the member to refuse in its reply.
    struct {
        const char* desc;
        std::vector<int> arrays; ///< items of each argument
        grpc::StatusCode code;
    } cases[] = {
        {"a million empty items in 4 MB", {1'000'000}, grpc::StatusCode::INVALID_ARGUMENT},
        {"two arguments of 60,000", {60'000, 60'000}, grpc::StatusCode::INVALID_ARGUMENT},
        {"100,000 items (then refused by the member)", {100'000}, grpc::StatusCode::OK},
    };
    for (const auto& c : cases) {
        appserver::v1::InvokeRequest request;
        request.set_server_name(appserver::ReportCounterClassName);
        request.set_member("Request");
        for (int items : c.arrays)
            *request.add_args() = emptyItems(items);
        appserver::v1::InvokeReply reply;
        const grpc::Status status = typedInvoke(request, m_token, reply);
        EXPECT_EQ(status.error_code(), c.code) << c.desc;
        // An OK status carries no text to check, and HasSubstr of an empty string matches
        // anything.
        EXPECT_THAT(status.error_message(), HasSubstr(status.ok() ? "" : "more than 100000 array items")) << c.desc;
    }
    // None of these calls may have stored a job request.
    EXPECT_EQ(db().query("SELECT count(*) FROM job_requests").text(0, 0), "0");
}

TEST_P(WireTest, ASessionsConnectionsNeverEvictAnotherUsersObjects)
{
    // User 102 loads its schemes; 796 then opens connection after connection.
    erpdb::insertScheme(db(), {"theirs", "102", "BANKLIST", "20240101", "", ""});
    erpdb::insertScheme(db(), {"mine", "796", "BANKLIST", "20240101", "", ""});
    auto other = connectAs("102");
    invokeMember(other->appServer(), "LoadTable", {Variant::arrayOf({"102", "BANKLIST"})});
    ASSERT_TRUE(invokeOn("first", "LoadTable", {Variant::arrayOf({"796", "BANKLIST"})}).ok());
    ASSERT_EQ(schemeRowsOn("first"), 1u);

    // MaxObjects + 4 new connection names each add one more object to 796's session, so the oldest
    // one, "first", must be evicted.
    for (std::size_t i = 0; i < appserver::AppService::MaxObjects + 4; ++i)
        ASSERT_TRUE(invokeOn("c" + std::to_string(i), "ErrorDescript").ok()) << i;

    // The flood cost 796 its own oldest connection, and 102 nothing.
    EXPECT_EQ(schemeRowsOn("first"), 0u);
    EXPECT_EQ(other->readDataSet(appserver::SchemeProvider).recordCount(), 1u);
}

TEST_P(WireTest, CallsWithoutAValidSessionOrServerAreRefused)
{
    appserver::v1::InvokeRequest request;
    request.set_server_name(appserver::ReportCounterClassName);
    request.set_member("ErrorDescript");
    appserver::v1::InvokeReply reply;
    EXPECT_EQ(typedInvoke(request, "", reply).error_code(), grpc::StatusCode::UNAUTHENTICATED);
    // A 64-character token of the right look but known to no session.
    EXPECT_EQ(typedInvoke(request, std::string(64, 'a'), reply).error_code(), grpc::StatusCode::UNAUTHENTICATED);
    EXPECT_EQ(typedInvoke(request, "not-a-token", reply).error_code(), grpc::StatusCode::UNAUTHENTICATED);

    // An expired session is refused as well.
    db().execute("UPDATE app_sessions SET expires_at = 0");
    EXPECT_EQ(typedInvoke(request, m_token, reply).error_code(), grpc::StatusCode::UNAUTHENTICATED);
    const std::string fresh = appserver::ServerConnection::login("127.0.0.1", port(), "796", "796").token;
    EXPECT_TRUE(typedInvoke(request, fresh, reply).ok());

    // An unknown server name is NOT_FOUND, not an authentication error.
    request.set_server_name("Other.Server");
    EXPECT_EQ(typedInvoke(request, fresh, reply).error_code(), grpc::StatusCode::NOT_FOUND);
}

// One parameter set: the SQLite backend over gRPC.
INSTANTIATE_TEST_SUITE_P(Servers, WireTest,
                         ::testing::Values(std::make_tuple(erpdb::Backend::SQLite, Transport::Grpc)), serverParamLabel);

} // namespace
} // namespace corvane::test
