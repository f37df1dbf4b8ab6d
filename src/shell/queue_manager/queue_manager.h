#pragma once

#include <corvane/dispatch.h>

#include <filesystem>
#include <optional>
#include <string>

namespace corvane::shell {

/// The local job-queue manager ("QueueManagerC.Class1"): opens the report a run produced
/// with the desktop's viewer. OpenReport([[job number, report key, user, product],
/// user, show]) answers 0 when the viewer was started, else one of the codes below.
class QueueManager : public DispatchObject {
public:
    static constexpr int Opened = 0;
    static constexpr int NoSuchReport = 1;
    static constexpr int NoViewer = 2;
    static constexpr int BadRequest = 3;

    /// `reportsFolder`: where the server modules write (one folder per company, user and key).
    explicit QueueManager(std::filesystem::path reportsFolder);

    int OpenReport(const Variant& request);

    /// The report file of a user's run: the newest report folder of that user and key in
    /// any company, its PDF, else its HTML, else its CSV.
    std::optional<std::filesystem::path> findReport(const std::string& user, const std::string& reportKey) const;

private:
    std::filesystem::path m_reportsFolder;
};

inline constexpr const char* QueueManagerClassName = "QueueManagerC.Class1";

} // namespace corvane::shell
