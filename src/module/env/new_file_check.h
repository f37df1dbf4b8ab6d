#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::module {

/// What the host's file list says of the current file on the server.
struct FileListEntry {
    std::string modified;     ///< stamp "YYYYMMDDHHMMSS", "" when not given
    std::string serverFolder; ///< the folder of the server's file, with its last separator
    std::string sha256;       ///< 64 hex digits, "" when not given
};

/// Reads a file-list text in either form, `<Modify>x</Modify>` or `Modify = 'x'`, the
/// first form tried first for each value; a value whose closing mark is missing is "".
FileListEntry ReadFileList(std::string_view text);

/// Asked when fetching or unpacking the new file failed: true to try again, false to
/// give up. Without it (not interactive) a failure ends the check at once.
using RetryQuestion = std::function<bool(const std::string& message)>;

struct NewFileResult {
    bool current = false;  ///< the local file is current, was brought up to date, or updating is off
    std::string message;   ///< why not, when not
};

/// Brings the local copy of a server module up to date before it is loaded: when the
/// machine allows updating (registry key "Software\QELM\Ostrand", value "GoAhead" = "1")
/// and the updater library says the local file is older, fetches "<name>.zip" from the
/// server folder into a private temporary folder, unpacks it there, and puts the file in
/// place only when its SHA-256 is the one the file list gives. Failures are written to
/// the updater log "KWDownLoadNewFileU".
NewFileResult CheckNewFile(std::string_view fileList, const std::string& localFile, const RetryQuestion& askRetry);

} // namespace corvane::module
