#pragma once

#include "servermodule/report_request.h"

#include <filesystem>
#include <string_view>

namespace corvane::erpdb {
class Connection;
}

namespace corvane::servermodule {

/// What a run produces, as the form's boxes "生成报表", "可供网页浏览" and "直接打印" set it.
struct OutputKinds {
    static constexpr int ReportFile = 1;
    static constexpr int Html = 2;
    static constexpr int DirectPrint = 4;

    int bits = ReportFile;

    bool html() const { return (bits & Html) != 0; }
    bool directPrint() const { return (bits & DirectPrint) != 0; }
};

/// The run array does not carry the output kinds: they travel in the environment of the
/// condition array (element 13), which the application server stores with the request
/// it registered under the job number. They are read from there, in the server's own
/// database (`[Application Server] Database` of the settings file), when the stored
/// request is this program's and belongs to the run's company, user and database;
/// otherwise (a direct query that registered nothing, a job number of another user)
/// the run produces the report file alone.
OutputKinds storedOutputKinds(erpdb::Connection& serverDatabase, const ReportRequest& request,
                              std::string_view programCode);

/// The name of the application server's database in the settings file.
std::string serverDatabaseName(const std::filesystem::path& settingsFile);

} // namespace corvane::servermodule
