/*
 * The application server's gRPC service. Login passes the user, password and the caller's host to
 * login and maps its answer to a status and a session token. Every other call first runs
 * authenticate, which checks the bearer token and a connection id taken from the call's metadata.
 * Each authenticated caller then gets a ReportCounter held in m_objects under "<token
 * hash>/<connection>", made on first use and dropped by least recent use within a per-session and
 * an overall limit, all under m_mutex. Database failures become UNAVAILABLE, and their detail goes
 * only to the log.
 */
#include "appserver/app_service.h"

#include "appserver/call_arguments.h"
#include "appserver/limits.h"
#include "appserver/sessions.h"
#include "appserver/client/variant_wire.h"

#include "erpdb/connection.h"
#include "platform/text.h"

#include <algorithm>

namespace corvane::appserver {

namespace {

constexpr std::string_view BearerPrefix = "Bearer ";
// A session token must be exactly this many lowercase hex characters. isHexToken rejects anything
// else before any database lookup.
constexpr std::size_t TokenLength = 64;
// The connection id becomes part of an m_objects key, so its length and alphabet are bounded. It
// can hold no '/', so everything after the first '/' in a key is the connection.
constexpr std::size_t MaxConnectionIdLength = 64;

// Gives the value of one entry for the key, or an empty string when there is none. The value is
// copied out by data and size.
std::string metadata(grpc::ServerContext* context, const char* key)
{
    const auto& entries = context->client_metadata();
    const auto found = entries.find(key);
    return found == entries.end() ? std::string() : std::string(found->second.data(), found->second.size());
}

// Uppercase hex, or any other length, fails, so the token must match in both case and size.
bool isHexToken(std::string_view text)
{
    return text.size() == TokenLength
           && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// An empty id passes, because all_of over no characters is true; it gives the key "<hash>/".
bool isConnectionId(std::string_view text)
{
    return text.size() <= MaxConnectionIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
           });
}

// The caller's address without its port ("ipv4:127.0.0.1:5123" gives "ipv4:127.0.0.1"),
// so that every connection from one host counts as one peer.
std::string peerAddress(grpc::ServerContext* context)
{
    const std::string peer = context->peer();
    const auto colon = peer.rfind(':');
    const auto scheme = peer.find(':');
    return colon == std::string::npos || colon == scheme ? peer : peer.substr(0, colon);
}

grpc::Status databaseFailure(ServerContext& context, std::string_view call, const std::exception& error)
{
    // The exception text reaches only the log; the client gets a fixed message.
    context.log().write(std::string(call) + " database failure: " + error.what());
    return grpc::Status(grpc::StatusCode::UNAVAILABLE, "the application server's database failed");
}

grpc::Status serverFull()
{
    return grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED,
                        "the application server holds as many connections as it can; try again later");
}

} // namespace

AppService::AppService(std::shared_ptr<ServerContext> context) : m_context(std::move(context)) {}

AppService::~AppService() = default;

grpc::Status AppService::Login(grpc::ServerContext* context, const v1::LoginRequest* request, v1::LoginReply* reply)
{
    const std::string& user = request->user_id();
    // Empty or oversized input gets the same answer as a wrong password, and login is never called
    // for it.
    if (user.empty() || user.size() > MaxCodeBytes || request->password().size() > MaxPasswordBytes)
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "wrong user or password");
    try {
        const LoginAnswer answer = login(*m_context, user, request->password(), peerAddress(context));
        // The statuses are tested in this order; any other status counts as success and returns
        // the session.
        if (answer.status == LoginAnswer::Status::Throttled) {
            m_context->log().write("Login user=" + user + " refused unchecked: too many failed logins");
            return grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                "too many failed logins; try again in " + std::to_string(answer.retryAfterSeconds)
                                    + " seconds");
        }
        if (answer.status == LoginAnswer::Status::MustChange) {
            m_context->log().write("Login user=" + user + " refused: the password must be changed");
            return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION,
                                "the password was set by an administrator and must be changed first");
        }
        if (answer.status == LoginAnswer::Status::Refused) {
            m_context->log().write("Login user=" + user + " refused");
            return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "wrong user or password");
        }
        reply->set_token(answer.session.token);
        reply->set_expires_at(answer.session.expiresAt);
        m_context->log().write("Login user=" + user + " ok");
        return grpc::Status::OK;
    } catch (const erpdb::DbError& error) {
        return databaseFailure(*m_context, "Login", error);
    } catch (const std::exception& error) {
        return grpc::Status(grpc::StatusCode::INTERNAL, error.what());
    }
}

// Fills caller only when it returns OK. Format checks come before sessionUserOf, so a malformed
// call costs no database lookup.
grpc::Status AppService::authenticate(grpc::ServerContext* context, Caller& caller)
{
    const std::string header = metadata(context, "authorization");
    // On a header shorter than the prefix, compare sees the shorter text and differs, so an empty
    // or missing header fails here.
    if (header.compare(0, BearerPrefix.size(), BearerPrefix) != 0)
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "not logged in: the call carries no session token");
    const std::string token = header.substr(BearerPrefix.size());
    const std::string connection = metadata(context, "corvane-connection");
    if (!isHexToken(token))
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "the session token is not valid");
    if (!isConnectionId(connection))
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "the connection id is not valid");
    try {
        const auto user = sessionUserOf(*m_context, token);
        if (!user)
            return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "the session has expired or is not known; log in again");
        caller.user = *user;
        // The key holds the token's hash rather than the token. Logout rebuilds the same prefix
        // from the hash.
        caller.session = tokenHash(token);
        caller.key = caller.session + "/" + connection;
        return grpc::Status::OK;
    } catch (const erpdb::DbError& error) {
        return databaseFailure(*m_context, "authentication", error);
    } catch (const std::exception& error) {
        return grpc::Status(grpc::StatusCode::UNAVAILABLE, error.what());
    }
}

// Returns the caller's object, or nullptr when the server is full with other sessions' recently
// used objects. A found object has its lastUsed refreshed; a new one is made only after room is
// found.
std::shared_ptr<ReportCounter> AppService::objectFor(const Caller& caller)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_objects.find(caller.key); found != m_objects.end()) {
        found->second.lastUsed = now;
        return found->second.object;
    }
    // Picks the entry with the oldest lastUsed in a range; the range is never empty where it is
    // called.
    const auto leastRecentlyUsed = [](auto first, auto last) {
        return std::min_element(first, last, [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    };
    // The session's own objects sit together: their keys are "<token hash>/<connection>".
    const auto first = m_objects.lower_bound(caller.session + "/");
    // All keys starting "<hash>/" sort from "<hash>/" up to "<hash>0". For hash "ab", "ab/x" lies
    // in ["ab/", "ab0").
    const auto last = m_objects.lower_bound(caller.session + "0"); // '0' follows '/'
    const auto own = static_cast<std::size_t>(std::distance(first, last));
    // At the per-session cap the session's own oldest object makes room, so the total does not
    // grow.
    if (own >= MaxObjectsPerSession) {
        m_objects.erase(leastRecentlyUsed(first, last));
    } else if (m_objects.size() >= MaxObjects) {
        // First, idle objects of every session are dropped.
        std::erase_if(m_objects, [&](const auto& item) { return now - item.second.lastUsed > IdleObjectTime; });
        if (m_objects.size() >= MaxObjects) {
            // Full of other sessions' recent objects: the session gives up one of its own,
            // or gets none; another session's data set is never dropped for it.
            const auto mine = m_objects.lower_bound(caller.session + "/");
            // The iterators are taken again because erase_if may have removed entries of the old
            // range.
            const auto mineEnd = m_objects.lower_bound(caller.session + "0");
            if (mine == mineEnd)
                return nullptr;
            m_objects.erase(leastRecentlyUsed(mine, mineEnd));
        }
    }
    auto object = std::make_shared<ReportCounter>(m_context, caller.user);
    m_objects.emplace(caller.key, Entry{object, now});
    return object;
}

grpc::Status AppService::CheckSession(grpc::ServerContext* context, const v1::SessionRequest*, v1::SessionReply* reply)
{
    Caller caller;
    if (grpc::Status status = authenticate(context, caller); !status.ok())
        return status;
    reply->set_user_id(caller.user);
    return grpc::Status::OK;
}

grpc::Status AppService::Logout(grpc::ServerContext* context, const v1::SessionRequest*, v1::SessionReply* reply)
{
    Caller caller;
    if (grpc::Status status = authenticate(context, caller); !status.ok())
        return status;
    try {
        // authenticate has already checked the header, so the prefix is present and substr is
        // within bounds.
        const std::string token = metadata(context, "authorization").substr(BearerPrefix.size());
        logout(*m_context, token);
        // The session's server objects (one per connection) go with it.
        const std::string keyPrefix = tokenHash(token) + "/";
        {
            const std::lock_guard lock(m_mutex);
            // Removes every connection's object of this session, matched by the "<hash>/" prefix.
            std::erase_if(m_objects, [&](const auto& item) { return item.first.starts_with(keyPrefix); });
        }
        m_context->log().write("Logout user=" + caller.user);
        reply->set_user_id(caller.user);
        return grpc::Status::OK;
    } catch (const erpdb::DbError& error) {
        return databaseFailure(*m_context, "Logout", error);
    } catch (const std::exception& error) {
        return grpc::Status(grpc::StatusCode::INTERNAL, error.what());
    }
}

grpc::Status AppService::Invoke(grpc::ServerContext* context, const v1::InvokeRequest* request, v1::InvokeReply* reply)
{
    Caller caller;
    if (grpc::Status status = authenticate(context, caller); !status.ok())
        return status;
    // Only the one report-counter class is served. The echoed name is cut to MaxNameBytes.
    if (!platform::equalsNoCase(request->server_name(), ReportCounterClassName))
        return grpc::Status(grpc::StatusCode::NOT_FOUND, "there is no server object named "
                                                             + request->server_name().substr(0, MaxNameBytes));
    if (request->member().empty() || request->member().size() > MaxNameBytes)
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "the member name is empty or too long");

    std::vector<Variant> args;
    args.reserve(static_cast<std::size_t>(request->args_size()));
    try {
        // One budget covers all the arguments together, so array items across the whole call stay
        // within MaxCallArrayItems.
        WireItemBudget budget{MaxCallArrayItems};
        for (const v1::Value& arg : request->args())
            args.push_back(fromWire(arg, &budget));
    } catch (const WireError& error) {
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, std::string("malformed argument: ") + error.what());
    }

    // A copy taken before the call; comparing with it afterwards shows whether the callee wrote
    // any by-reference argument.
    const std::vector<Variant> sent = args;
    // Arguments are decoded before this point, so a malformed call never creates or evicts an
    // object.
    const auto object = objectFor(caller);
    if (!object)
        return serverFull();
    try {
        const Variant result = object->invoke(request->member(), args);
        toWire(result, *reply->mutable_result());
        // By-reference results travel back only when the call wrote one.
        if (args != sent)
            for (const Variant& arg : args)
                toWire(arg, *reply->add_args());
    } catch (const std::exception& error) {
        // A failure inside the callee is answered with an OK status and failed set. Clear drops
        // any result or arguments already written.
        reply->Clear();
        reply->set_failed(true);
        reply->set_error(error.what());
    }
    return grpc::Status::OK;
}

grpc::Status AppService::ReadDataSet(grpc::ServerContext* context, const v1::DataSetRequest* request,
                                     v1::DataSetReply* reply)
{
    Caller caller;
    if (grpc::Status status = authenticate(context, caller); !status.ok())
        return status;
    if (!platform::equalsNoCase(request->server_name(), ReportCounterClassName))
        return grpc::Status(grpc::StatusCode::NOT_FOUND, "there is no server object named "
                                                             + request->server_name().substr(0, MaxNameBytes));
    try {
        const auto object = objectFor(caller);
        // The object is looked up as in Invoke, so reading a data set also refreshes its lastUsed
        // or creates it.
        if (!object)
            return serverFull();
        const ReportCounter::DataSet dataSet = object->readDataSet(request->provider());
        for (const auto& field : dataSet.fields)
            reply->add_fields(field);
        for (const auto& field : dataSet.indexFields)
            reply->add_index_fields(field);
        // Each row's cells are written in the order of dataSet.fields as the object returns them.
        for (const auto& row : dataSet.rows) {
            v1::DataSetRow& out = *reply->add_rows();
            for (const Variant& cell : row)
                toWire(cell, *out.add_cells());
        }
        return grpc::Status::OK;
    } catch (const CallError& error) {
        // A CallError from readDataSet is reported as NOT_FOUND with its own text.
        return grpc::Status(grpc::StatusCode::NOT_FOUND, error.what());
    } catch (const erpdb::DbError& error) {
        return databaseFailure(*m_context, "ReadDataSet", error);
    } catch (const std::exception& error) {
        return grpc::Status(grpc::StatusCode::INTERNAL, error.what());
    }
}

} // namespace corvane::appserver
