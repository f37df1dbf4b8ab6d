#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace corvane::appserver {

/// The server's log: one line per event, "[YYYY-MM-DD hh:mm:ss] text", each written
/// with a single call so that lines of concurrent calls never mix. Requests are logged
/// by their number; what a caller sent (conditions, scheme values, passwords) never is.
class ServerLog {
public:
    /// Writes nothing.
    ServerLog() = default;
    /// Writes to a stream the caller keeps open (standard error).
    static ServerLog toStream(std::FILE* stream);
    /// Appends to a file, creating its folder; raises std::runtime_error when it cannot.
    static ServerLog toFile(const std::filesystem::path& file);
    ~ServerLog();
    ServerLog(ServerLog&& other) noexcept;
    ServerLog& operator=(ServerLog&& other) noexcept;
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void write(std::string_view text);

private:
    std::FILE* m_stream = nullptr;
    bool m_owned = false;
    std::unique_ptr<std::mutex> m_mutex = std::make_unique<std::mutex>();
};

} // namespace corvane::appserver
