#pragma once

#include "libs/downloader/unique_fd.h"

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace corvane::downloader {

/// A file written under a unique name in its folder and renamed onto its own name only
/// once complete: nobody sees half a file, and a file never committed is removed. The
/// unique name is created exclusively (O_EXCL, as mkstemp does) relative to an open
/// folder, so that the write cannot be redirected through a link planted on the way.
class PendingFile {
public:
    /// A new file that will be `name` in the open folder `folder` (borrowed: it stays open
    /// while this object lives); `folderPath` names the folder in messages.
    PendingFile(int folder, std::string folderPath, std::string name, mode_t mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void write(const char* data, std::size_t size);
    /// Sets the mode, flushes the content to the disk and closes the file.
    void finish();
    /// True when a folder holds the file's own name, so that committing would fail.
    bool nameIsTakenByFolder() const;
    /// Finishes the file and renames it onto its own name, replacing a file or a symbolic
    /// link of that name (the link itself, not what it points to).
    void commit();
    /// The file's own path, for messages.
    std::string path() const;

private:
    int m_folder;
    std::string m_folderPath;
    std::string m_name;
    std::string m_temporaryName;
    mode_t m_mode;
    UniqueFd m_file;
    bool m_committed = false;
};

} // namespace corvane::downloader
