#pragma once

#include "libs/downloader/kwdownload_api.h"
#include "platform/library.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace corvane::module {

/// The updater library or one of its functions cannot be had.
class UpdaterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The outside updater library "KWDownLoad.dll", loaded when created and unloaded when
/// destroyed: thin calls of its functions. A missing library or function is no
/// error until the function is called.
class TKWDownLoad {
public:
    TKWDownLoad();

    /// True when the local file must be replaced by the server's (stamp "YYYYMMDDHHMMSS").
    /// Raises UpdaterError "function KwDownLoad.CompareFileToDown not found!".
    bool CompareFile(const std::string& stamp, const std::string& fileName) const;
    /// Fetches the remote archive into the local archive name; false with the library's
    /// message on failure.
    bool DownloadFile(int window, const std::string& server, const std::string& folder, const std::string& timeout,
                      const std::string& remoteArchive, const std::string& localArchive, std::string& message) const;
    /// Unpacks the archive into the folder; false with the library's message on failure.
    bool UnzipFile(const std::string& archive, const std::string& folder, std::string& message) const;
    /// Sends a GET to the address within the time limit (decimal seconds) and drops the
    /// answer: true when the site answered at all, else false with the library's message.
    bool GetAddress(const std::string& address, const std::string& timeout, std::string& message) const;

    /// The download server named to the library: always empty (archives name their place).
    std::string DownloadServer;

private:
    std::optional<platform::Library> m_library;
    KwCompareFileToDownFunction m_compare = nullptr;
    KwDownLoadFileExFunction m_download = nullptr;
    KwUnZipFilesOrDirFunction m_unzip = nullptr;
    KwGetAddressFunction m_getAddress = nullptr;
};

} // namespace corvane::module
