/*
 * Reopens an application-server connection from scratch, either by creating the server object
 * in-process by class name or by opening the remote link.
 */
#include "module/framework/server_link.h"

#include "appserver/client/server_connection.h"

#include <corvane/class_registry.h>

namespace corvane::module {

Variant openAppServer(appserver::ServerConnection& connection)
{
    // The old server object is dropped first, so a create or open that throws leaves the
    // connection with an Empty server.
    connection.setAppServer(Variant());
    if (connection.isOpen())
        connection.close();
    if (connection.inProcess()) {
        Variant server = createObject(connection.serverName());
        connection.setAppServer(server);
        return server;
    }
    connection.open();
    return connection.isOpen() ? connection.appServer() : Variant();
}

} // namespace corvane::module
