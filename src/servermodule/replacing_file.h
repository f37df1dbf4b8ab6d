#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace corvane::servermodule {

/// A report file could not be written; the text names the file and the reason.
class WriteError : public std::runtime_error {
public:
    WriteError(const std::filesystem::path& file, const std::string& reason);

    const std::filesystem::path& file() const { return m_file; }
    const std::string& reason() const { return m_reason; }

private:
    std::filesystem::path m_file;
    std::string m_reason;
};

/// Creates a folder with its missing parents, each 0755 (less the umask). Raises WriteError.
void createReportFolder(const std::filesystem::path& folder);

/// A file written under a unique temporary name beside its final name and renamed over
/// it once complete, so that a reader (the queue manager, the web site) sees the old file
/// or the whole new one, never half of it. The temporary file goes when the object does,
/// unless it was committed.
class ReplacingFile {
public:
    /// Raises WriteError when the temporary file cannot be created.
    explicit ReplacingFile(std::filesystem::path finalPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    const std::filesystem::path& finalPath() const { return m_final; }

    /// Writes the whole content to the temporary file.
    void write(std::string_view content);
    /// Makes the file readable by all (0644) and renames it to its final name.
    void commit();

private:
    std::filesystem::path m_final;
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

/// Writes a whole file through a ReplacingFile.
void writeReportFile(const std::filesystem::path& file, std::string_view content);

} // namespace corvane::servermodule
