#pragma once

#include "appserver.grpc.pb.h"

#include <corvane/dispatch.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace grpc {
class ClientContext;
}

namespace corvane::appserver {

/// What the calls of one open connection share.
struct RemoteChannel {
    std::unique_ptr<v1::AppServer::Stub> stub;
    std::string serverName;
    std::string token;
    std::string connectionId; ///< one server object per connection
    std::chrono::milliseconds callTimeout{60000};
    std::size_t maxMessageBytes = 4u << 20;

    /// A client context with the deadline and the session headers.
    void prepare(grpc::ClientContext& context) const;
};

/// The application server as an automation object whose calls go over gRPC: members
/// by name, Variant arguments, by-reference results written back into the arguments.
/// A refused call raises DispatchError with the server's text; so does a failed
/// transport (naming the gRPC status) or a call refused before it is sent (too large,
/// nested too deep). ErrorDescript then answers with that failure, which the server
/// never saw.
class RemoteAppServer : public Dispatch {
public:
    explicit RemoteAppServer(std::shared_ptr<const RemoteChannel> channel);

    std::string className() const override;
    Variant invoke(std::string_view member, std::vector<Variant>& args) override;
    /// The server object publishes methods only.
    Variant getProperty(std::string_view name) override;
    void setProperty(std::string_view name, const Variant& value) override;

private:
    [[noreturn]] void failHere(std::string text);

    std::shared_ptr<const RemoteChannel> m_channel;
    std::mutex m_mutex;
    std::string m_localError;
};

} // namespace corvane::appserver
