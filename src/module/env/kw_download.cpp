/*
 * Thin wrappers over the exports of the updater library. The constructor loads the library once
 * and resolves each export; a missing library or export leaves that pointer null. Each wrapper
 * checks its own pointer when called: CompareFile raises UpdaterError, and the others return false
 * with a message. Each call gets a zero-filled message buffer, and the text the library writes
 * there is handed back to the caller.
 */
#include "module/env/kw_download.h"

#include <cstring>

namespace corvane::module {

namespace {

constexpr std::size_t MessageBytes = KwDownLoadMessageSize;

// The library's message: up to its first NUL, at most the buffer.
std::string messageOf(const char (&buffer)[MessageBytes])
{
    // strnlen bounds the scan, so a buffer filled without a NUL still gives at most MessageBytes
    // characters.
    return std::string(buffer, strnlen(buffer, MessageBytes));
}

} // namespace

TKWDownLoad::TKWDownLoad() : m_library(platform::Library::load("KWDownLoad.dll"))
{
    // Without the library, every function pointer stays null.
    if (!m_library)
        return;
    m_compare = reinterpret_cast<KwCompareFileToDownFunction>(m_library->symbol("CompareFileToDown"));
    m_download = reinterpret_cast<KwDownLoadFileExFunction>(m_library->symbol("KWDownLoadFileEx"));
    m_unzip = reinterpret_cast<KwUnZipFilesOrDirFunction>(m_library->symbol("UnZipFilesOrDir"));
    m_getAddress = reinterpret_cast<KwGetAddressFunction>(m_library->symbol("KWGetAddress"));
}

bool TKWDownLoad::CompareFile(const std::string& stamp, const std::string& fileName) const
{
    if (!m_compare)
        throw UpdaterError("function KwDownLoad.CompareFileToDown not found!");
    // Any nonzero answer from the library counts as true.
    return m_compare(stamp.c_str(), fileName.c_str()) != 0;
}

bool TKWDownLoad::DownloadFile(int window, const std::string& server, const std::string& folder,
                               const std::string& timeout, const std::string& remoteArchive,
                               const std::string& localArchive, std::string& message) const
{
    if (!m_download) {
        message = "function KwDownLoad.KWDownLoadFile not found!";
        return false;
    }
    char buffer[MessageBytes] = {};
    std::int32_t bytes = 0, status = 0;
    // The byte count and status the library reports are not passed on; only the result and the
    // message are.
    const bool done = m_download(window, server.c_str(), folder.c_str(), timeout.c_str(), remoteArchive.c_str(),
                                 localArchive.c_str(), &bytes, buffer, &status, 0) != 0;
    message = messageOf(buffer);
    return done;
}

bool TKWDownLoad::UnzipFile(const std::string& archive, const std::string& folder, std::string& message) const
{
    if (!m_unzip) {
        message = "function KwDownLoad.UnZipFilesOrDir not found!";
        return false;
    }
    char buffer[MessageBytes] = {};
    std::int32_t files = 0;
    const bool done = m_unzip(archive.c_str(), folder.c_str(), buffer, &files) != 0;
    message = messageOf(buffer);
    return done;
}

bool TKWDownLoad::GetAddress(const std::string& address, const std::string& timeout, std::string& message) const
{
    if (!m_getAddress) {
        message = "function KwDownLoad.KWGetAddress not found!";
        return false;
    }
    char buffer[MessageBytes] = {};
    std::int32_t status = 0;
    const bool reached = m_getAddress(address.c_str(), timeout.c_str(), buffer, &status) != 0;
    message = messageOf(buffer);
    return reached;
}

} // namespace corvane::module
