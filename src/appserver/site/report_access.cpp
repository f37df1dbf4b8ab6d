#include "appserver/site/report_access.h"

#include "appserver/server_context.h"

#include "config/corvane_ini_s.h"
#include "config/report_files.h"
#include "erpdb/server_records.h"
#include "platform/text.h"

#include <system_error>

namespace corvane::appserver::site {

std::filesystem::path reportFolderFor(ServerContext& context, const PageQuery& query)
{
    // One answer for a report that does not exist and one that is someone else's, so that
    // trying job numbers, users or companies in turn tells nobody which of them exist.
    // The requests this server registers are kept in its one company database.
    const Refusal notHere(404, "there is no such report for this user");
    if (!platform::equalsNoCase(query.dbName, context.settings().databaseName))
        throw notHere;
    std::optional<erpdb::JobRequest> request;
    {
        auto lease = context.serverDatabase();
        request = erpdb::jobRequest(lease.connection(), query.jobNumber);
    }
    if (!request || !platform::equalsNoCase(request->programCode, query.program) || request->userId != query.userId
        || request->companyId != query.companyId)
        throw notHere;

    const config::TCorvaneIniS settings;
    const auto folder = config::reportFolder(settings.ReportsFolder, query.companyId, query.userId, query.reportKey);
    if (!folder)
        throw Refusal(400, "UserID and CompanyID must be codes");
    std::error_code error;
    if (!std::filesystem::is_regular_file(config::reportFile(*folder, query.program, "json"), error))
        throw notHere;
    return *folder;
}

} // namespace corvane::appserver::site
