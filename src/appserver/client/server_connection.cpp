/*
 * Opens and uses the client's link to the application server. ConnectionOptions come from defaults
 * or from the client settings file. open builds a gRPC channel, waits for it, asks the health
 * service, finds a session token and confirms it with CheckSession, and only after all of that
 * stores the channel state, the user id and a RemoteAppServer wrapper. appServer and readDataSet
 * use a local server object when one is set and the stored channel otherwise; login and logout are
 * static and build a channel of their own for one call.
 */
#include "appserver/client/server_connection.h"

#include "appserver/client/remote_app_server.h"
#include "appserver/client/session_credentials.h"
#include "appserver/client/variant_wire.h"
#include "health.grpc.pb.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <corvane/dispatch.h>

#include <grpcpp/grpcpp.h>

#include <fstream>
#include <random>
#include <sstream>

namespace corvane::appserver {

namespace {

std::string target(const std::string& address, int port)
{
    return address + ":" + std::to_string(port);
}

std::shared_ptr<grpc::Channel> makeChannel(const std::string& address, int port, const ConnectionOptions& options)
{
    grpc::ChannelArguments arguments;
    // One limit bounds both directions; it is cast to int because the channel arguments take an
    // int.
    arguments.SetMaxReceiveMessageSize(static_cast<int>(options.maxMessageBytes));
    arguments.SetMaxSendMessageSize(static_cast<int>(options.maxMessageBytes));
    std::shared_ptr<grpc::ChannelCredentials> credentials;
    // With no root certificate file the channel is unencrypted; otherwise the file's PEM text
    // becomes the trusted roots, and a configured server name replaces the one the certificate is
    // checked against.
    if (options.tlsRootCertificates.empty()) {
        credentials = grpc::InsecureChannelCredentials();
    } else {
        std::ifstream in(options.tlsRootCertificates, std::ios::binary);
        if (!in)
            throw ConnectionError("cannot read the TLS root certificates " + options.tlsRootCertificates.string());
        std::ostringstream pem;
        pem << in.rdbuf();
        grpc::SslCredentialsOptions ssl;
        ssl.pem_root_certs = pem.str();
        credentials = grpc::SslCredentials(ssl);
        if (!options.tlsServerName.empty())
            arguments.SetSslTargetNameOverride(options.tlsServerName);
    }
    return grpc::CreateCustomChannel(target(address, port), credentials, arguments);
}

std::string randomId()
{
    // Each draw keeps its low four bits, giving 32 hex digits; the id selects this connection's
    // own server object, because the server keeps objects per session and connection.
    std::random_device device;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += Digits[device() & 0xF];
    return id;
}

std::string statusText(const grpc::Status& status)
{
    return status.error_message() + " (gRPC status " + std::to_string(status.error_code()) + ")";
}

} // namespace

ConnectionOptions ConnectionOptions::fromClientSettings()
{
    ConnectionOptions options;
    // Each missing step (no registry key, a blank ClientPath, no settings file) returns the
    // defaults unchanged.
    const auto key = platform::RegistryKey::open(platform::CorvaneKeyPath);
    if (!key)
        return options;
    const std::string folder = platform::normalizeSeparators(key->readString("ClientPath").value_or(""));
    if (platform::trimmed(folder).empty())
        return options;
    const auto file = platform::findFileNoCase(folder, "CorvaneC.ini");
    if (!file)
        return options;
    const platform::IniFile ini = platform::IniFile::load(*file);
    const char* section = "Server Information";
    if (auto roots = ini.value(section, "TlsRootCertificates"); roots && !platform::trimmed(*roots).empty()) {
        const std::filesystem::path path(platform::normalizeSeparators(platform::trimmed(*roots)));
        // A relative certificate path is taken from the settings file's folder, so
        // "certs/root.pem" next to a file in /opt/client becomes /opt/client/certs/root.pem.
        options.tlsRootCertificates = path.is_absolute() ? path : file->parent_path() / path;
    }
    options.tlsServerName = std::string(platform::trimmed(ini.value(section, "TlsServerName", "")));
    const auto milliseconds = [&](const char* name, std::chrono::milliseconds fallback) {
        try {
            // A value that does not parse, or is zero or negative, keeps the current default, so
            // "0" or "abc" changes nothing.
            const long long value = std::stoll(ini.value(section, name, std::to_string(fallback.count())));
            return value > 0 ? std::chrono::milliseconds(value) : fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    };
    options.connectTimeout = milliseconds("ConnectTimeoutMs", options.connectTimeout);
    options.callTimeout = milliseconds("CallTimeoutMs", options.callTimeout);
    return options;
}

ServerConnection::ServerConnection(ConnectionOptions options) : m_options(std::move(options)) {}

ServerConnection::~ServerConnection() = default;

void ServerConnection::open()
{
    // Any earlier connection is dropped first, so an open that fails leaves the object closed
    // instead of holding the old channel.
    close();
    const std::string where = target(m_address, m_port);
    auto channel = makeChannel(m_address, m_port, m_options);
    if (!channel->WaitForConnected(std::chrono::system_clock::now() + m_options.connectTimeout))
        throw ConnectionError("cannot reach the application server at " + where);

    {
        auto health = grpc::health::v1::Health::NewStub(channel);
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + m_options.connectTimeout);
        grpc::health::v1::HealthCheckResponse answer;
        const grpc::Status status = health->Check(&context, grpc::health::v1::HealthCheckRequest(), &answer);
        // A reachable server that is not SERVING is refused too; the gRPC status is appended only
        // when the call itself failed.
        if (!status.ok() || answer.status() != grpc::health::v1::HealthCheckResponse::SERVING)
            throw ConnectionError("the application server at " + where + " is not serving"
                                  + (status.ok() ? std::string() : ": " + statusText(status)));
    }

    // A token given in the options wins; otherwise SessionCredentials looks one up for this
    // address and port, in the configured file when one is set.
    std::optional<std::string> token = m_options.token;
    if (!token) {
        try {
            token = m_options.credentialsFile.empty()
                        ? SessionCredentials::token(m_address, m_port)
                        : SessionCredentials::token(m_address, m_port, m_options.credentialsFile);
        } catch (const CredentialsError& error) {
            throw ConnectionError(error.what());
        }
    }
    if (!token)
        throw ConnectionError("not logged in to the application server at " + where + ": no session token in "
                              + std::string(SessionCredentials::TokenVariable) + " or "
                              + (m_options.credentialsFile.empty() ? SessionCredentials::defaultFile()
                                                                   : m_options.credentialsFile).string());

    auto state = std::make_shared<RemoteChannel>();
    state->stub = v1::AppServer::NewStub(channel);
    state->serverName = m_serverName;
    state->token = *token;
    // A fresh id on each open gives every opened connection a server object of its own.
    state->connectionId = randomId();
    state->callTimeout = m_options.callTimeout;
    state->maxMessageBytes = m_options.maxMessageBytes;

    grpc::ClientContext context;
    state->prepare(context);
    v1::SessionReply session;
    // CheckSession proves the token before anything is stored and supplies the user id.
    const grpc::Status status = state->stub->CheckSession(&context, v1::SessionRequest(), &session);
    if (!status.ok())
        throw ConnectionError("the application server at " + where + " refused the session: " + statusText(status));
    m_userId = session.user_id();
    // Members are set only here, after every check has passed, so a failure part-way leaves the
    // connection closed.
    m_channel = std::move(state);
    m_remoteServer = Variant(std::shared_ptr<Dispatch>(std::make_shared<RemoteAppServer>(m_channel)));
}

void ServerConnection::close()
{
    // A RemoteAppServer still held elsewhere keeps its own shared_ptr to the channel state, so
    // resetting m_channel does not destroy the state under it.
    m_remoteServer = Variant();
    m_channel.reset();
    m_userId.clear();
}

Variant ServerConnection::appServer() const
{
    // A local server, when one is set, is used instead of the remote one.
    if (!m_localServer.isBlank())
        return m_localServer;
    return m_remoteServer;
}

DataSet ServerConnection::readDataSet(std::string_view provider)
{
    // The local path calls the object's ReadDataSet method and parses its [fields, rows, index
    // fields] answer.
    if (!m_localServer.isBlank())
        return DataSet::fromVariant(invokeMember(m_localServer, "ReadDataSet", {Variant(std::string(provider))}));
    if (!m_channel)
        throw ConnectionError("the connection to the application server is not open");
    v1::DataSetRequest request;
    request.set_server_name(m_channel->serverName);
    request.set_provider(std::string(provider));
    grpc::ClientContext context;
    m_channel->prepare(context);
    v1::DataSetReply reply;
    const grpc::Status status = m_channel->stub->ReadDataSet(&context, request, &reply);
    if (!status.ok())
        throw DispatchError("the application server did not give the data set " + std::string(provider) + ": "
                            + statusText(status));
    try {
        std::vector<std::vector<Variant>> rows;
        for (const v1::DataSetRow& row : reply.rows()) {
            std::vector<Variant> cells;
            for (const v1::Value& cell : row.cells())
                cells.push_back(fromWire(cell));
            rows.push_back(std::move(cells));
        }
        // The constructor checks row widths and index names and sorts; its DispatchError passes
        // out unchanged, while errors from decoding cells are wrapped with their own text.
        return DataSet({reply.fields().begin(), reply.fields().end()}, std::move(rows),
                       {reply.index_fields().begin(), reply.index_fields().end()});
    } catch (const WireError& error) {
        throw DispatchError(std::string("the data set answer is malformed: ") + error.what());
    }
}

LoginResult ServerConnection::login(const std::string& address, int port, const std::string& user,
                                    const std::string& password, const ConnectionOptions& options)
{
    auto channel = makeChannel(address, port, options);
    auto stub = v1::AppServer::NewStub(channel);
    grpc::ClientContext context;
    // login has no open connection to wait for, so its single deadline covers both connecting and
    // the call.
    context.set_deadline(std::chrono::system_clock::now() + options.connectTimeout + options.callTimeout);
    v1::LoginRequest request;
    request.set_user_id(user);
    request.set_password(password);
    v1::LoginReply reply;
    const grpc::Status status = stub->Login(&context, request, &reply);
    // Refusals by the server map to Reason::Refused, an unreachable or timed-out server to
    // Unreachable, and any other error to Other.
    if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED)
        throw ConnectionError("wrong user or password", ConnectionError::Reason::Refused);
    // Too many failed logins (the server says how long to wait), or a password to change.
    if (status.error_code() == grpc::StatusCode::RESOURCE_EXHAUSTED
        || status.error_code() == grpc::StatusCode::FAILED_PRECONDITION)
        throw ConnectionError(status.error_message(), ConnectionError::Reason::Refused);
    if (!status.ok()) {
        const bool unreachable = status.error_code() == grpc::StatusCode::UNAVAILABLE
                                 || status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED;
        throw ConnectionError("cannot log in to the application server at " + target(address, port) + ": "
                                  + statusText(status),
                              unreachable ? ConnectionError::Reason::Unreachable : ConnectionError::Reason::Other);
    }
    return {reply.token(), reply.expires_at()};
}

void ServerConnection::logout(const std::string& address, int port, const std::string& token,
                              const ConnectionOptions& options)
{
    auto channel = makeChannel(address, port, options);
    auto stub = v1::AppServer::NewStub(channel);
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + options.connectTimeout + options.callTimeout);
    context.AddMetadata("authorization", "Bearer " + token);
    v1::SessionRequest request;
    v1::SessionReply reply;
    const grpc::Status status = stub->Logout(&context, request, &reply);
    if (status.ok())
        return;
    // Only UNAUTHENTICATED counts as refused, as for a token the server no longer accepts.
    const auto reason = status.error_code() == grpc::StatusCode::UNAUTHENTICATED ? ConnectionError::Reason::Refused
                                                                                  : ConnectionError::Reason::Other;
    throw ConnectionError("cannot log out of the application server at " + target(address, port) + ": "
                              + statusText(status),
                          reason);
}

} // namespace corvane::appserver
