#pragma once

// Where a run's report files lie: the server module writes them, the queue manager opens
// them, the web report site serves them. One rule for all three.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

/// The folder of one run's report: <reports folder>/<company>/<user>/<report key>/.
/// nullopt when a part is empty, "." or "..", or holds a separator or a control
/// character: parts come from outside and must name exactly one folder each.
std::optional<std::filesystem::path> reportFolder(const std::filesystem::path& reportsFolder, std::string_view company,
                                                  std::string_view user, std::string_view reportKey);

/// The file of one output kind in a report folder: <program code in upper case>.<extension>
/// ("BANKLIST.pdf", ".html", ".csv", and ".json" for the web report's data).
std::filesystem::path reportFile(const std::filesystem::path& folder, std::string_view programCode,
                                 std::string_view extension);

} // namespace corvane::config
