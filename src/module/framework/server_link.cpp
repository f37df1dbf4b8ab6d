#include "module/framework/server_link.h"

#include "appserver/client/server_connection.h"

#include <corvane/class_registry.h>

namespace corvane::module {

std::optional<ServerAddress> firstServer(const Variant& servers)
{
    if (!servers.isArray() || servers.dimensions() != 2 || servers.bounds(1).count() < 2 || servers.bounds(2).count() < 1)
        return std::nullopt;
    const std::int32_t row = servers.lowBound(1);
    const std::int32_t column = servers.lowBound(2);
    return ServerAddress{servers.at(row, column).toText(), servers.at(row + 1, column).toInt32()};
}

Variant openAppServer(appserver::ServerConnection& connection)
{
    connection.setAppServer(Variant());
    if (connection.isOpen())
        connection.close();
    if (connection.address() == LocalServerAddress) {
        Variant server = createObject(connection.serverName());
        connection.setAppServer(server);
        return server;
    }
    connection.open();
    return connection.isOpen() ? connection.appServer() : Variant();
}

} // namespace corvane::module
