/*
 * The client side of a remote call: invoke checks locally that the arguments encode and fit, sends
 * one Invoke with the shared channel's deadline and session headers, and turns a failed transport,
 * a refused call or a malformed answer into DispatchError. Failures the server never saw are kept
 * in m_localError under the mutex, so a following ErrorDescript returns them without a round trip.
 */
#include "appserver/client/remote_app_server.h"

#include "appserver/client/variant_wire.h"
#include "platform/text.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>

namespace corvane::appserver {

void RemoteChannel::prepare(grpc::ClientContext& context) const
{
    context.set_deadline(std::chrono::system_clock::now() + callTimeout);
    context.AddMetadata("authorization", "Bearer " + token);
    context.AddMetadata("corvane-connection", connectionId);
}

RemoteAppServer::RemoteAppServer(std::shared_ptr<const RemoteChannel> channel) : m_channel(std::move(channel)) {}

std::string RemoteAppServer::className() const
{
    return m_channel->serverName;
}

void RemoteAppServer::failHere(std::string text)
{
    {
        const std::lock_guard lock(m_mutex);
        m_localError = text;
    }
    throw DispatchError(text);
}

Variant RemoteAppServer::invoke(std::string_view member, std::vector<Variant>& args)
{
    // Only a local failure is answered here; once it is cleared, ErrorDescript goes to the server,
    // which keeps the outcome of its own last call.
    if (args.empty() && platform::equalsNoCase(member, "ErrorDescript")) {
        const std::lock_guard lock(m_mutex);
        if (!m_localError.empty())
            return Variant(m_localError);
    }
    v1::InvokeRequest request;
    request.set_server_name(m_channel->serverName);
    request.set_member(std::string(member));
    try {
        for (const Variant& arg : args)
            toWire(arg, *request.add_args());
    } catch (const WireError& error) {
        failHere(std::string(member) + ": " + error.what());
    }
    // The size is checked before sending, so an oversized call fails with its own text and is
    // stored as a local error, not reported as a transport failure.
    if (request.ByteSizeLong() > m_channel->maxMessageBytes)
        failHere(std::string(member) + ": the call is larger than " + std::to_string(m_channel->maxMessageBytes) + " bytes");

    grpc::ClientContext context;
    m_channel->prepare(context);
    v1::InvokeReply reply;
    const grpc::Status status = m_channel->stub->Invoke(&context, request, &reply);
    if (!status.ok())
        failHere("the application server did not answer " + std::string(member) + ": " + status.error_message()
                 + " (gRPC status " + std::to_string(status.error_code()) + ")");
    {
        const std::lock_guard lock(m_mutex);
        m_localError.clear(); // the server has seen this call and keeps its outcome
    }
    if (reply.failed())
        throw DispatchError(reply.error());
    try {
        Variant result = fromWire(reply.result());
        // An empty args list in the reply leaves the caller's arguments as they were; otherwise
        // all of them are replaced together, and only after every one has decoded.
        if (reply.args_size() > 0) {
            if (static_cast<std::size_t>(reply.args_size()) != args.size())
                throw WireError("the answer has " + std::to_string(reply.args_size()) + " arguments for "
                                + std::to_string(args.size()));
            std::vector<Variant> written;
            for (const v1::Value& arg : reply.args())
                written.push_back(fromWire(arg));
            args = std::move(written);
        }
        return result;
    } catch (const WireError& error) {
        failHere("the application server's answer to " + std::string(member) + " is malformed: " + error.what());
    }
}

Variant RemoteAppServer::getProperty(std::string_view name)
{
    throw DispatchError("the application server has no property " + std::string(name));
}

void RemoteAppServer::setProperty(std::string_view name, const Variant&)
{
    throw DispatchError("the application server has no property " + std::string(name));
}

} // namespace corvane::appserver
