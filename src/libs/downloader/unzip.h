#pragma once

#include <string>

namespace corvane::downloader {

/// Unpacks every entry of a ZIP archive below `targetFolder` (created when missing) and
/// gives the number of files written. Every entry name is checked before anything is
/// written, and files take their names only once the whole archive has been read, so a
/// failure (a Failure naming the entry) leaves nothing of the archive behind.
int unzipArchive(const std::string& archive, const std::string& targetFolder);

} // namespace corvane::downloader
