/*
 * Writes timestamped one-line records either to a stream the caller keeps open or to a file it
 * opens and owns, and drops every write when it has no stream. Moving hands over the stream, the
 * ownership flag and the heap-held mutex together, so a moved-from log has no stream and writes
 * nothing. Each write builds its whole line before taking the mutex, which covers only the write
 * and the flush.
 */
#include "appserver/server_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

namespace corvane::appserver {

ServerLog ServerLog::toStream(std::FILE* stream)
{
    ServerLog log;
    log.m_stream = stream;
    return log;
}

// A folder that cannot be created is not reported here; the open below then fails and raises
// instead.
ServerLog ServerLog::toFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    ServerLog log;
    // Owner and group only; a link in the log's place is never followed.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
    // When fdopen fails, the descriptor is closed here so that it does not stay open after the
    // throw.
    log.m_stream = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!log.m_stream) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot open the log file " + file.string());
    }
    // Set only after success, so the destructor closes only files this log opened itself.
    log.m_owned = true;
    return log;
}

ServerLog::~ServerLog()
{
    if (m_owned && m_stream)
        std::fclose(m_stream);
}

ServerLog::ServerLog(ServerLog&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr)), m_owned(std::exchange(other.m_owned, false)),
      m_mutex(std::move(other.m_mutex))
{
}

// The stream owned so far is closed before the other's is taken over; a self-move is skipped
// because it would close the stream it then keeps.
ServerLog& ServerLog::operator=(ServerLog&& other) noexcept
{
    if (this != &other) {
        if (m_owned && m_stream)
            std::fclose(m_stream);
        m_stream = std::exchange(other.m_stream, nullptr);
        m_owned = std::exchange(other.m_owned, false);
        m_mutex = std::move(other.m_mutex);
    }
    return *this;
}

void ServerLog::write(std::string_view text)
{
    // A moved-from log also stops here, before it would lock its mutex, which is null after the
    // move.
    if (!m_stream)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp takes 22 characters with its trailing space, within the 32-byte buffer.
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    std::string line = stamp;
    // Texts from callers (user codes, names) cannot start a line of their own.
    for (char c : text)
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    line += '\n';
    // Every control byte, and 0x7F, becomes '?', so "a\nb" is logged as "a?b"; bytes from 0x80 up
    // are kept because of the unsigned cast.
    const std::lock_guard lock(*m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_stream);
    std::fflush(m_stream);
}

} // namespace corvane::appserver
