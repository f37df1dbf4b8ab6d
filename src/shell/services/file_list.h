#pragma once

#include "shell/services/services_config.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::shell {

/// The file-list text of a server module for the new-file check: its modification stamp
/// (UTC, "YYYYMMDDHHMMSS"), its full path on the server, its size and its SHA-256 (64
/// lower-case hex digits), in the given form. The file is looked for without regard to
/// case in the package folders, in order. "" when no folder holds it. A name with a
/// separator, "." or ".." is never looked up (DispatchError).
std::string fileListText(const std::vector<std::filesystem::path>& packageFolders, std::string_view fileName,
                         FileListForm form);

} // namespace corvane::shell
