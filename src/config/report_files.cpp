/*
 * Builds the folder and file paths of a run's report, refusing any outside part that could name
 * more or fewer than one folder.
 */
#include "config/report_files.h"

#include "platform/text.h"

namespace corvane::config {

namespace {

// Bytes 0x80 and above pass, because the test is on unsigned values, so non-ASCII names are kept.
bool isSafePart(std::string_view part)
{
    if (part.empty() || part == "." || part == "..")
        return false;
    for (const char c : part)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

std::optional<std::filesystem::path> reportFolder(const std::filesystem::path& reportsFolder, std::string_view company,
                                                  std::string_view user, std::string_view reportKey)
{
    if (reportsFolder.empty() || !isSafePart(company) || !isSafePart(user) || !isSafePart(reportKey))
        return std::nullopt;
    return reportsFolder / std::string(company) / std::string(user) / std::string(reportKey);
}

std::filesystem::path reportFile(const std::filesystem::path& folder, std::string_view programCode,
                                 std::string_view extension)
{
    // For example, "banklist" with "pdf" gives BANKLIST.pdf; the extension is used as given.
    return folder / (platform::uppered(programCode) + "." + std::string(extension));
}

} // namespace corvane::config
