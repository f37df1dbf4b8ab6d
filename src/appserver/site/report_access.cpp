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
    // The requests this server registers are kept in its one company database.
    if (!platform::equalsNoCase(query.dbName, context.settings().databaseName))
        throw Refusal(403, "the report belongs to another database");
    std::optional<erpdb::JobRequest> request;
    {
        auto lease = context.serverDatabase();
        request = erpdb::jobRequest(lease.connection(), query.jobNumber);
    }
    if (!request || !platform::equalsNoCase(request->programCode, query.program))
        throw Refusal(404, "no report is registered under this job number");
    if (request->userId != query.userId)
        throw Refusal(403, "the report belongs to another user");
    if (request->companyId != query.companyId)
        throw Refusal(403, "the report belongs to another company");

    const config::TCorvaneIniS settings;
    const auto folder = config::reportFolder(settings.ReportsFolder, query.companyId, query.userId, query.reportKey);
    if (!folder)
        throw Refusal(400, "UserID and CompanyID must be codes");
    std::error_code error;
    if (!std::filesystem::is_regular_file(config::reportFile(*folder, query.program, "json"), error))
        throw Refusal(404, "the report's web data has not been prepared");
    return *folder;
}

} // namespace corvane::appserver::site
