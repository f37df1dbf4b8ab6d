#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

struct ZipEntry {
    std::string name; ///< a name ending with "/" is a folder
    std::string content;
    /// The Unix mode with its file type (S_IFREG | 0755, S_IFLNK | 0777); none: a DOS entry.
    std::optional<std::uint32_t> unixMode = std::nullopt;
    /// Stored without compression, so that a test can find its data in the archive.
    bool stored = false;
};

/// Writes a ZIP archive with libzip, the entries in the order given.
void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries);

/// Replaces every occurrence of `from` in a file by `to` (of the same size): to damage
/// entry data or names after libzip wrote them.
void patchFile(const std::filesystem::path& file, const std::string& from, const std::string& to);

} // namespace corvane::test
