#pragma once

#include "appserver.grpc.pb.h"
#include "appserver/report_counter.h"
#include "appserver/server_context.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace corvane::appserver {

/// The gRPC face of the application server. Every call but Login carries the session
/// token ("authorization: Bearer <token>") and may carry a connection id
/// ("corvane-connection"); each (session, connection) pair gets a server object of its
/// own, which knows the caller and refuses calls made for another user. Calls that
/// the object refuses come back as a failed InvokeReply with the error text; a missing
/// or expired token, a malformed message or an unknown server name are gRPC errors.
class AppService final : public v1::AppServer::Service {
public:
    explicit AppService(std::shared_ptr<ServerContext> context);
    ~AppService() override;

    grpc::Status Login(grpc::ServerContext* context, const v1::LoginRequest* request, v1::LoginReply* reply) override;
    grpc::Status CheckSession(grpc::ServerContext* context, const v1::SessionRequest* request,
                              v1::SessionReply* reply) override;
    grpc::Status Logout(grpc::ServerContext* context, const v1::SessionRequest* request,
                        v1::SessionReply* reply) override;
    grpc::Status Invoke(grpc::ServerContext* context, const v1::InvokeRequest* request, v1::InvokeReply* reply) override;
    grpc::Status ReadDataSet(grpc::ServerContext* context, const v1::DataSetRequest* request,
                             v1::DataSetReply* reply) override;

    /// Server objects held for connections (at most MaxObjectsPerSession of one session);
    /// an object idle for this long may be dropped.
    static constexpr std::size_t MaxObjects = 4096;
    static constexpr std::chrono::minutes IdleObjectTime{30};

private:
    struct Caller {
        std::string user;
        std::string session; ///< token hash
        std::string key;     ///< token hash "/" connection id
    };
    struct Entry {
        std::shared_ptr<ReportCounter> object;
        std::chrono::steady_clock::time_point lastUsed;
    };
    grpc::Status authenticate(grpc::ServerContext* context, Caller& caller);
    /// The caller's object for its connection, made when new; nullptr when the server is
    /// full of other sessions' recently used objects.
    std::shared_ptr<ReportCounter> objectFor(const Caller& caller);

    std::shared_ptr<ServerContext> m_context;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_objects;
};

} // namespace corvane::appserver
