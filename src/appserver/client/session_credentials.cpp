/*
 * Reads and writes the per-user session file that maps servers to login tokens; an environment
 * variable can override the token, and another the file's location. token() and write() both read
 * through loadPrivateFile, which refuses any file that is not a regular file owned by the
 * effective user with no group or other permission bits. write() builds the whole new text from
 * the kept sections plus the new one, then moves a finished temporary over the target with rename.
 * Readers therefore see either the old file or the new one.
 */
#include "appserver/client/session_credentials.h"

#include "platform/ini_file.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::appserver {

namespace {

std::string sectionName(const std::string& serverKey)
{
    return serverKey.empty() ? "Session" : "Session " + serverKey;
}

/// Reads the file after checking that only its owner, the user, can read it.
std::optional<platform::IniFile> loadPrivateFile(const std::filesystem::path& file)
{
    // O_NOFOLLOW makes a symbolic link at the path fail the open rather than be read through, and
    // the checks that follow use the opened descriptor, not the path.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A missing file is not an error: it means no token is stored.
        if (errno == ENOENT)
            return std::nullopt;
        throw CredentialsError("cannot open the session file " + file.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    std::string text;
    const bool statOk = ::fstat(fd, &info) == 0;
    // The contents are read only when every check passes, and the reasons are raised after the
    // descriptor is closed. Reading stops once the text has reached 1 MiB, so at most one more
    // 4096-byte buffer is kept beyond that.
    if (statOk && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20))
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!statOk || !S_ISREG(info.st_mode))
        throw CredentialsError("the session file " + file.string() + " is not a plain file");
    if (info.st_uid != ::geteuid())
        throw CredentialsError("the session file " + file.string() + " belongs to another user");
    if ((info.st_mode & 077) != 0)
        throw CredentialsError("the session file " + file.string() + " can be read or written by others; its mode must be 0600");
    return platform::IniFile::parse(text);
}

} // namespace

bool SessionCredentials::isToken(const std::string& text)
{
    // Upper-case digits or surrounding blanks fail, which is why token() trims the file value
    // before checking it.
    return text.size() == 64
           && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::filesystem::path SessionCredentials::defaultFile()
{
    // At each step an empty variable counts as unset and falls through to the next location;
    // without HOME the path starts at the root.
    if (const char* file = std::getenv(FileVariable); file && *file)
        return file;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::filesystem::path(runtime) / "corvane" / "session";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/") / ".config" / "corvane" / "session";
}

std::optional<std::string> SessionCredentials::token(const std::string& address, int port,
                                                     const std::filesystem::path& file)
{
    // A token in the environment wins over any file. A malformed one is an error rather than a
    // fallback to the file.
    if (const char* token = std::getenv(TokenVariable); token && *token) {
        if (!isToken(token))
            throw CredentialsError(std::string(TokenVariable) + " does not hold a session token");
        return std::string(token);
    }
    const auto ini = loadPrivateFile(file);
    if (!ini)
        return std::nullopt;
    // The server's own section is tried before the general one. A Token that is present but
    // malformed stops the search with an error instead of falling back.
    for (const std::string& section : {sectionName(address + ":" + std::to_string(port)), sectionName("")}) {
        if (auto token = ini->value(section, "Token")) {
            std::string text(platform::trimmed(*token));
            if (!isToken(text))
                throw CredentialsError("the session file " + file.string() + " holds no valid token in [" + section + "]");
            return text;
        }
    }
    return std::nullopt;
}

void SessionCredentials::write(const std::filesystem::path& file, const std::string& user, const std::string& token,
                               const std::string& serverKey)
{
    if (!isToken(token))
        throw CredentialsError("not a session token");
    // A line break in either value, or a ']' in the key, would add lines or end the section header
    // early, so such input is refused.
    if (user.find_first_of("\r\n") != std::string::npos || serverKey.find_first_of("\r\n]") != std::string::npos)
        throw CredentialsError("a user or server name with a line break");
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    // Only a newly created folder is narrowed to 0700; an existing one keeps its mode.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw CredentialsError("cannot create " + folder.string() + ": " + ec.message());
        ::chmod(folder.c_str(), 0700);
    }

    // Keep the other servers' sections as they are.
    std::string text = "# Session tokens of the application server; keep this file private (mode 0600).\n";
    if (const auto old = loadPrivateFile(file)) {
        for (const std::string& section : old->sections()) {
            // Drops the section being replaced and any section whose name does not start with
            // Session.
            if (platform::equalsNoCase(section, sectionName(serverKey)) || !platform::equalsNoCase(section.substr(0, 7), "Session"))
                continue;
            // Appends only: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + text.
            text.append("[").append(section).append("]\n");
            for (const auto& [key, value] : old->entries(section))
                text.append(key).append(" = ").append(value).append("\n");
        }
    }
    text.append("[").append(sectionName(serverKey)).append("]\nUser = ").append(user);
    text.append("\nToken = ").append(token).append("\n");

    const std::string temporary = file.string() + ".XXXXXX";
    std::string name = temporary;
    // The temporary sits beside the target, so the rename stays within one file system.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // created with mode 0600
    if (fd < 0)
        throw CredentialsError("cannot write the session file " + file.string() + ": " + std::strerror(errno));
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take fewer bytes than asked, so the loop resumes at done; a zero or negative
    // return ends it as a failure.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        ok = written > 0;
        done += ok ? static_cast<std::size_t>(written) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is always released.
    ok = ::close(fd) == 0 && ok;
    // On any failure the temporary is removed and the old file stays untouched.
    if (!ok || ::rename(name.c_str(), file.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(name.c_str());
        throw CredentialsError("cannot write the session file " + file.string() + ": " + why);
    }
}

} // namespace corvane::appserver
