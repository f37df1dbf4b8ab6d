/*
 * Replaces a local module file with the one in a server archive when a file list says the server's
 * copy is newer. CheckNewFile reads the list, checks a registry switch and asks the updater
 * library whether the file is out of date. It then downloads the archive into a private temporary
 * folder, unpacks it, verifies the listed SHA-256 and installs the file by copy and rename. A
 * failed download or unzip can be retried through the caller's question. Any other failure is
 * logged, ends the update and is returned as text.
 */
#include "module/env/new_file_check.h"

#include "module/env/kw_download.h"

#include "config/alert_log.h"
#include "config/folder_routines.h"
#include "platform/file_hash.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace corvane::module {

namespace {

constexpr const char* LogName = "KWDownLoadNewFileU";

// The text between the opening and the closing mark after it; "" when the closing mark
// is missing, nullopt when the opening mark is.
std::optional<std::string> between(std::string_view text, std::string_view open, std::string_view close)
{
    // Example: between("<a>x</a>", "<a>", "</a>") gives "x", and between("<a>x", "<a>", "</a>")
    // gives "".
    const std::size_t at = text.find(open);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = at + open.size();
    const std::size_t end = text.find(close, from);
    return end == std::string_view::npos ? std::string() : std::string(text.substr(from, end - from));
}

std::string listValue(std::string_view text, const std::string& name)
{
    if (auto value = between(text, "<" + name + ">", "</" + name + ">"))
        return *value;
    // The tag form is tried first and the form name = 'value' second; a name found in neither
    // gives "".
    return between(text, name + " = '", "'").value_or("");
}

std::string replacePercentS(std::string format, const std::string& first, const std::string& second = {})
{
    // Only the first two "%s" are replaced. The second search starts after the inserted text, so a
    // "%s" inside the first value is left alone. Example: "a[%s] b %s" with "x" and "y" gives
    // "a[x] b y".
    std::size_t at = format.find("%s");
    if (at != std::string::npos) {
        format.replace(at, 2, first);
        at = format.find("%s", at + first.size());
        if (at != std::string::npos)
            format.replace(at, 2, second);
    }
    return format;
}

// A folder of our own in the temporary folder (mode 0700): a shared temporary folder
// must not let another user plant or read the archive.
std::filesystem::path privateWorkspace()
{
    std::string pattern = config::TempFolder() + "corvane-update-XXXXXX";
    // mkdtemp replaces the six X's and creates the folder with mode 0700; it fails rather than
    // reuse a name that already exists.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot create a temporary folder in " + config::TempFolder());
    return pattern;
}

// Copies the verified file next to the local one and renames it over it, so that the
// module is never seen half written.
void install(const std::filesystem::path& verified, const std::filesystem::path& localFile)
{
    // The staged copy sits in the target's own folder, so the rename stays on one file system and
    // replaces the target in one step.
    const std::filesystem::path staged = localFile.parent_path() / ("." + localFile.filename().string() + ".new");
    std::filesystem::copy_file(verified, staged, std::filesystem::copy_options::overwrite_existing);
    // Mode 0755: the owner may write, and everyone may read and execute.
    std::filesystem::permissions(staged,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                     | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                                     | std::filesystem::perms::others_exec);
    std::filesystem::rename(staged, localFile);
}

class UpdateFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

FileListEntry ReadFileList(std::string_view text)
{
    FileListEntry entry;
    entry.modified = listValue(text, "Modify");
    // Only the folder part of Path is kept, after its separators are normalised.
    entry.serverFolder = platform::folderOf(platform::normalizeSeparators(listValue(text, "Path")));
    entry.sha256 = platform::lowered(platform::trimmed(listValue(text, "SHA256")));
    return entry;
}

NewFileResult CheckNewFile(std::string_view fileList, const std::string& localFile, const RetryQuestion& askRetry)
{
    const FileListEntry server = ReadFileList(fileList);
    const auto key = platform::RegistryKey::open("Software\\QELM\\Ostrand");
    if (!key)
        config::WriteUpdaterLog(LogName, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
    // A missing key, or a GoAhead value other than "1", skips the update and reports success, so
    // the caller carries on with the local file.
    if (!key || platform::trimmed(key->readString("GoAhead").value_or("")) != "1")
        return {true, {}};

    std::filesystem::path workspace;
    try {
        const TKWDownLoad updater;
        // CompareFile raises UpdaterError when the library or its export is missing, and the catch
        // below handles it like any other failure.
        if (!updater.CompareFile(server.modified, localFile))
            return {true, {}};
        if (platform::isNetworkPath(localFile))
            throw UpdateFailed(replacePercentS("Net File can't update![%s]", localFile));

        const std::string name = platform::fileNameOf(localFile);
        const std::string remoteArchive = platform::withTrailingSeparator(platform::trimmed(server.serverFolder))
                                          + platform::lowered(name) + ".zip";
        workspace = privateWorkspace();
        const std::string localArchive = (workspace / (name + ".zip")).string();
        // Retries a step for as long as the caller's question answers yes. With no question, or on
        // a no, the formatted message ends the update.
        const auto attempt = [&](const char* format, const std::function<bool(std::string&)>& step) {
            for (;;) {
                std::string message;
                if (step(message))
                    return;
                const std::string text = replacePercentS(format, localFile, message);
                if (!askRetry || !askRetry(text))
                    throw UpdateFailed(text);
            }
        };
        attempt("DownLoad new file[%s] failed. %s", [&](std::string& message) {
            return updater.DownloadFile(0, updater.DownloadServer, "QELM", "60", remoteArchive, localArchive, message);
        });
        const std::filesystem::path unpacked = workspace / "unpacked";
        attempt("Unzip new file[%s] failed. %s", [&](std::string& message) {
            return updater.UnzipFile(localArchive, unpacked.string(), message);
        });

        // Code from elsewhere runs only when it is the file the server lists.
        const auto file = platform::findFileNoCase(unpacked, name);
        if (!file)
            throw UpdateFailed(replacePercentS("Unzip new file[%s] failed. %s", localFile, "The archive does not hold it."));
        // An empty checksum in the list is refused, so a file the list gives no checksum for is
        // never installed.
        if (server.sha256.empty() || platform::sha256OfFile(*file) != server.sha256)
            throw UpdateFailed(replacePercentS("New file[%s] does not match its checksum.", localFile));
        install(*file, localFile);
    } catch (const std::exception& error) {
        config::WriteUpdaterLog(LogName, error.what(), "D");
        // The workspace is removed only when it was created; a failure before that point leaves
        // nothing to clean up.
        if (!workspace.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(workspace, ignored);
        }
        return {false, error.what()};
    }
    std::error_code ignored;
    // This line is reached only after a successful install, by which point the workspace exists.
    std::filesystem::remove_all(workspace, ignored);
    return {true, {}};
}

} // namespace corvane::module
