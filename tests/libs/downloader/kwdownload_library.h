#pragma once

#include "libs/downloader/kwdownload_api.h"

#include "platform/library.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane::test {

/// What a call of KWDownLoadFileEx or UnZipFilesOrDir gave back.
struct Outcome {
    int result = 0;
    std::string message;
    std::int32_t count = -1;  ///< bytes fetched, or files unpacked
    std::int32_t status = -1; ///< the HTTP status (downloads only)
    /// The message buffer held a NUL within its 256 bytes and nothing was written past them.
    bool messageFits = false;
};

/// KWDownLoad.so loaded by its old name "KWDownLoad.dll", as the plug-in loads it, with
/// its exports.
class KwDownLoadLibrary {
public:
    KwDownLoadLibrary();

    bool compare(const char* stamp, const std::filesystem::path& localFile) const;
    /// Called with the arguments the module gives: 0, "", "QELM", the time limit, the two
    /// archives, and quiet 0.
    Outcome download(const std::string& remote, const std::filesystem::path& localArchive,
                     const char* timeoutSeconds = "60", const char* server = "", unsigned char quiet = 0) const;
    Outcome unzip(const std::filesystem::path& archive, const std::filesystem::path& folder) const;
    /// KWGetAddress: whether a site answers at the address.
    Outcome reach(const std::string& address, const char* timeoutSeconds = "10") const;

    KwCompareFileToDownFunction compareFileToDown = nullptr;
    KwDownLoadFileExFunction downLoadFileEx = nullptr;
    KwUnZipFilesOrDirFunction unZipFilesOrDir = nullptr;
    KwGetAddressFunction getAddress = nullptr;

private:
    platform::Library m_library;
};

/// The files below a folder, as paths relative to it, sorted; symbolic links included.
std::vector<std::string> filesBelow(const std::filesystem::path& folder);

} // namespace corvane::test
