#include "appserver/server_host.h"

#include "appserver/app_service.h"

#include <grpcpp/grpcpp.h>
#include <grpcpp/health_check_service_interface.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sstream>
#include <stdexcept>

namespace corvane::appserver {

namespace {

constexpr int DefaultPort = 211;
constexpr int MaxServerThreads = 256;

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<grpc::ServerCredentials> credentials(const ServerSettings& settings)
{
    if (settings.certificateFile.empty())
        return grpc::InsecureServerCredentials();
    grpc::SslServerCredentialsOptions options;
    options.pem_key_cert_pairs.push_back({readFile(settings.privateKeyFile), readFile(settings.certificateFile)});
    return grpc::SslServerCredentials(options);
}

/// The error of binding the address the way gRPC does (connections of an earlier server
/// still closing do not count), 0 when it binds now. gRPC itself only logs why it cannot.
int bindError(const std::string& host, int port)
{
    const std::string name = host.size() > 1 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.empty() ? nullptr : name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return EADDRNOTAVAIL;
    int error = 0;
    for (const addrinfo* a = found; a && error == 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0)
            error = errno;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return error;
}

std::runtime_error cannotListen(const std::string& host, int port, int error)
{
    const std::string why = error == EADDRINUSE ? ": the port is in use by another program"
                            : error != 0        ? std::string(": ") + std::strerror(error)
                                                : std::string();
    return std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + why);
}

} // namespace

std::pair<std::string, int> splitListenAddress(const std::string& listen)
{
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || (listen.find(']') != std::string::npos && colon < listen.find(']')))
        return {listen, DefaultPort};
    const std::string portText = listen.substr(colon + 1);
    int port = -1;
    try {
        std::size_t used = 0;
        port = std::stoi(portText, &used);
        if (used != portText.size())
            port = -1;
    } catch (const std::exception&) {
    }
    if (port < 0 || port > 65535)
        throw std::invalid_argument("not a port: " + portText);
    return {listen.substr(0, colon), port};
}

ServerHost::ServerHost(std::shared_ptr<ServerContext> context, const std::string& listen)
    : m_context(std::move(context)), m_service(std::make_unique<AppService>(m_context))
{
    const ServerSettings& settings = m_context->settings();
    const auto [host, port] = splitListenAddress(listen);
    // Said plainly before gRPC tries, which would only log it.
    if (port != 0 && bindError(host, port) == EADDRINUSE)
        throw cannotListen(host, port, EADDRINUSE);

    grpc::EnableDefaultHealthCheckService(true);
    grpc::ServerBuilder builder;
    // gRPC lets any number of servers share a port by default, and the kernel would then
    // hand each new connection to one of them: a second server on the port must be refused.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.AddListeningPort(host + ":" + std::to_string(port), credentials(settings), &m_port);
    builder.RegisterService(m_service.get());
    builder.SetMaxReceiveMessageSize(static_cast<int>(settings.maxMessageBytes));
    builder.SetMaxSendMessageSize(static_cast<int>(settings.maxMessageBytes));
    // Calls beyond the database connections wait for one (DatabasePool); only past this
    // many threads does gRPC itself turn calls away (RESOURCE_EXHAUSTED).
    grpc::ResourceQuota quota("corvane-appserver");
    quota.SetMaxThreads(MaxServerThreads + settings.threads);
    builder.SetResourceQuota(quota);
    builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::MAX_POLLERS, settings.threads);
    // Idle pollers notice a shutdown within this time rather than seconds later.
    builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::CQ_TIMEOUT_MSEC, 200);
    m_server = builder.BuildAndStart();
    if (!m_server || m_port == 0)
        throw cannotListen(host, port, bindError(host, port));
    m_server->GetHealthCheckService()->SetServingStatus(true);
    m_context->log().write("listening on " + host + ":" + std::to_string(m_port)
                           + (settings.certificateFile.empty() ? " without TLS" : " with TLS") + ", database "
                           + settings.databaseName);
}

ServerHost::~ServerHost()
{
    shutdown(std::chrono::milliseconds(0));
}

void ServerHost::shutdown(std::chrono::milliseconds grace)
{
    if (m_stopped || !m_server)
        return;
    m_stopped = true;
    m_server->GetHealthCheckService()->SetServingStatus(false);
    m_server->Shutdown(std::chrono::system_clock::now() + grace);
    m_server->Wait();
    m_context->log().write("stopped");
}

void ServerHost::wait()
{
    if (m_server)
        m_server->Wait();
}

} // namespace corvane::appserver
