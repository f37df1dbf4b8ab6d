/*
 * Writes report files without exposing a half-written file, and creates the folders they go into.
 * A ReplacingFile makes a hidden unique file beside the target; write fills it and commit renames
 * it over the target. Until commit succeeds, the destructor removes the temporary file and leaves
 * any old file unchanged.
 */
#include "servermodule/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::servermodule {

namespace {

std::string systemError()
{
    return std::strerror(errno);
}

} // namespace

WriteError::WriteError(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error(file.string() + ": " + reason), m_file(file), m_reason(reason)
{
}

// Each prefix of the path is created in turn, so missing parents come first. An existing entry is
// accepted, and the final check makes sure the last one is a folder.
void createReportFolder(const std::filesystem::path& folder)
{
    std::filesystem::path partial;
    for (const auto& part : folder) {
        if (part.empty())
            continue;
        partial /= part;
        if (partial == partial.root_path())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            throw WriteError(partial, systemError());
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw WriteError(folder, "is not a folder");
}

ReplacingFile::ReplacingFile(std::filesystem::path finalPath) : m_final(std::move(finalPath))
{
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    // mkstemp replaces the trailing XXXXXX with a unique name.
    std::string pattern = (m_final.parent_path() / ("." + m_final.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw WriteError(m_final, systemError());
    ::close(fd);
    m_temporary = name.data();
}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
    }
}

void ReplacingFile::write(std::string_view content)
{
    // O_TRUNC makes a second write replace the content instead of adding to it.
    const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw WriteError(m_final, systemError());
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // A write interrupted by a signal is retried; a short write continues from where it
        // stopped.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The reason is read before close, which may change errno.
            const std::string reason = systemError();
            ::close(fd);
            throw WriteError(m_final, reason);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        throw WriteError(m_final, systemError());
}

void ReplacingFile::commit()
{
    // mkstemp creates the file as 0600, hence the chmod. If either call fails, m_committed stays
    // false and the destructor removes the temporary file.
    if (::chmod(m_temporary.c_str(), 0644) != 0 || ::rename(m_temporary.c_str(), m_final.c_str()) != 0)
        throw WriteError(m_final, systemError());
    m_committed = true;
}

void writeReportFile(const std::filesystem::path& file, std::string_view content)
{
    // If write or commit throws, the object's destructor removes the temporary file and any old
    // file stays as it was.
    ReplacingFile replacing(file);
    replacing.write(content);
    replacing.commit();
}

} // namespace corvane::servermodule
