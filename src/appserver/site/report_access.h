#pragma once

#include "appserver/site/page_query.h"

#include <filesystem>

namespace corvane::appserver {
class ServerContext;
}

namespace corvane::appserver::site {

/// The folder of the report a checked query names, once the request registered under its
/// job number is found to be the query's: of its user, its company and this server's
/// database, for its program. Raises Refusal 404 for a report that is not registered or
/// whose web data was not prepared, 403 for one of another user, company or database.
std::filesystem::path reportFolderFor(ServerContext& context, const PageQuery& query);

} // namespace corvane::appserver::site
