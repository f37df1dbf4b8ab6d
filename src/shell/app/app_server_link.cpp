/*
 * Opens and calls the application server object that the shell's windows use. open either makes
 * the object in-process by its class name, or opens a ServerConnection to the configured address
 * and port and takes its server object. Each failure becomes a JobSourceError that says why. call
 * invokes members late-bound, wrapping their arguments into one array.
 */
#include "shell/app/app_server_link.h"

#include "shell/app/shell_environment.h"
#include "shell/ui/job_source.h"

#include "appserver/client/server_connection.h"

#include <corvane/class_registry.h>
#include <corvane/dispatch.h>

namespace corvane::shell {

namespace {

constexpr const char* AppServerClassName = "ReportCounterS.dmReportCounter";

} // namespace

AppServerLink::AppServerLink(Variant server) : m_server(std::move(server))
{
}

AppServerLink::~AppServerLink() = default;

std::shared_ptr<AppServerLink> AppServerLink::open(const ShellEnvironment& environment)
{
    if (environment.appServerInProcess) {
        try {
            // In-process mode needs no connection, so m_connection stays empty.
            return std::make_shared<AppServerLink>(createObject(AppServerClassName));
        } catch (const std::exception& error) {
            throw JobSourceError(std::string("the application server object cannot be made: ") + error.what());
        }
    }
    // Client settings first, then address, port and server name; all of them are set before open.
    auto connection = std::make_unique<appserver::ServerConnection>(appserver::ConnectionOptions::fromClientSettings());
    connection->setAddress(environment.appServerAddress);
    connection->setPort(environment.appServerPort);
    connection->setServerName(AppServerClassName);
    try {
        connection->open();
    } catch (const std::exception& error) {
        throw JobSourceError("the application server " + environment.appServerAddress + ":"
                             + std::to_string(environment.appServerPort) + " cannot be reached: " + error.what());
    }
    // The link owns the connection for as long as the proxy is used. m_server is declared after
    // m_connection, so it is destroyed first.
    auto link = std::make_shared<AppServerLink>(connection->appServer());
    link->m_connection = std::move(connection);
    return link;
}

Variant AppServerLink::call(const char* member, std::initializer_list<Variant> arguments)
{
    try {
        // Sends one argument, the array of all arguments. For example, call("X", {a, b}) passes
        // [a, b] as X's single argument.
        return invokeMember(m_server, member, {Variant::arrayOf(arguments)});
    } catch (const std::exception& error) {
        throw JobSourceError(error.what());
    }
}

} // namespace corvane::shell
