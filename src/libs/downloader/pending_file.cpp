/*
 * Creates a file under a hidden unique name in an open folder, writes it, and renames it onto its
 * real name only on commit. A file is made in the constructor, filled by write(), then closed by
 * finish() or commit(). nameIsTakenByFolder() lets a caller check every file before committing
 * any. The destructor removes the temporary file unless the commit succeeded.
 */
#include "libs/downloader/pending_file.h"

#include "libs/downloader/failure.h"

#include "platform/paths.h"
#include "platform/unicode.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace corvane::downloader {

namespace {

// Ten characters, each chosen from the 62 letters and digits by byte modulo 62; a byte of 200, for
// example, picks index 14, 'O'.
std::string uniqueSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[10] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's randomness the clock still varies the name between attempts.
        auto tick = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(tick);
            // Rotating by 6 bits gives each byte different bits of the tick.
            tick = tick >> 6 | tick << 58;
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes)
        suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}

} // namespace

PendingFile::PendingFile(int folder, std::string folderPath, std::string name, mode_t mode)
    : m_folder(folder), m_folderPath(std::move(folderPath)), m_name(std::move(name)), m_mode(mode)
{
    // A leftover of a crash is recognisable by its name; the stem keeps it below NAME_MAX.
    const std::string stem = "." + std::string(platform::utf8PrefixOfSize(m_name, 200)) + ".";
    // Only a name clash (EEXIST) leads to another try; any other error stops at once and is
    // reported with its errno.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem + uniqueSuffix() + ".part";
        m_file = UniqueFd(openat(m_folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR));
        if (m_file) {
            m_temporaryName = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw systemFailure("cannot create a file in " + inQuotes(m_folderPath), errno);
}

PendingFile::~PendingFile()
{
    // Closed before the unlink. A constructor that threw never reaches here, so m_temporaryName is
    // always set.
    m_file.reset();
    if (!m_committed)
        unlinkat(m_folder, m_temporaryName.c_str(), 0);
}

void PendingFile::write(const char* data, std::size_t size)
{
    // Loops over partial writes and retries a write interrupted by a signal.
    while (size > 0) {
        const ssize_t written = ::write(m_file.get(), data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw systemFailure("cannot write " + inQuotes(path()), errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void PendingFile::finish()
{
    // Already closed means already finished, so commit() after finish() does not repeat the work.
    if (!m_file)
        return;
    // The mode replaces the 0600 used at creation. The fsync comes before the rename so the name
    // never shows content that is not yet on disk.
    if (fchmod(m_file.get(), m_mode) != 0 || fsync(m_file.get()) != 0 || m_file.reset() != 0)
        throw systemFailure("cannot write " + inQuotes(path()), errno);
}

bool PendingFile::nameIsTakenByFolder() const
{
    struct stat status {};
    // A symbolic link to a folder does not count, because the rename replaces the link itself.
    return fstatat(m_folder, m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

void PendingFile::commit()
{
    finish();
    if (renameat(m_folder, m_temporaryName.c_str(), m_folder, m_name.c_str()) != 0)
        throw systemFailure("cannot replace " + inQuotes(path()), errno);
    // Set only after the rename succeeds, so a failed rename still leaves the destructor to remove
    // the temporary file.
    m_committed = true;
}

std::string PendingFile::path() const
{
    return platform::joinPath(m_folderPath, m_name);
}

} // namespace corvane::downloader
