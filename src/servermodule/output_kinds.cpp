#include "servermodule/output_kinds.h"

#include "appserver/server_settings.h"
#include "erpdb/server_records.h"
#include "platform/text.h"

#include <corvane/variant_codec.h>

namespace corvane::servermodule {

namespace {

constexpr std::int32_t OutputKindsEntry = 13;

// A stored condition array was checked when the server took it; it is read again
// here as data from outside all the same, within the server's own limits.
constexpr VariantCodecLimits StoredLimits{4u << 20, 16};

bool belongsToRun(const erpdb::JobRequest& stored, const ReportRequest& request, std::string_view programCode)
{
    return platform::equalsNoCase(stored.programCode, programCode) && stored.userId == request.userId
        && stored.companyId == request.companyId;
}

} // namespace

OutputKinds storedOutputKinds(erpdb::Connection& serverDatabase, const ReportRequest& request,
                              std::string_view programCode)
{
    OutputKinds kinds;
    if (request.jobNumber.empty())
        return kinds;
    const auto stored = erpdb::jobRequest(serverDatabase, request.jobNumber);
    if (!stored || !belongsToRun(*stored, request, programCode))
        return kinds;
    try {
        const Variant conditions = variantFromJson(stored->conditions, StoredLimits);
        const Variant& environment = conditions.at(0);
        const Variant& dbName = environment.at(environment.lowBound() + 5);
        if (dbName.isText() && dbName.toText() != request.dbName)
            return kinds;
        const auto bits = environment.at(environment.lowBound() + OutputKindsEntry - 1).asInteger();
        if (bits && (*bits & 7) != 0)
            kinds.bits = static_cast<int>(*bits & 7);
    } catch (const std::exception&) {
        // A condition array without the entry: the report file alone.
    }
    return kinds;
}

std::string serverDatabaseName(const std::filesystem::path& settingsFile)
{
    return appserver::ServerSettings::load(settingsFile).databaseName;
}

} // namespace corvane::servermodule
