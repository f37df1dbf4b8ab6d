/*
 * Loads the downloader library under its old DLL name, resolves the four functions the tests call,
 * and wraps each call so that its result, count, status and message come back in one Outcome. Each
 * wrapper hands the library a message buffer 64 bytes longer than KwDownLoadMessageSize, filled
 * with a marker byte. It then records whether the library wrote a NUL within its limit and left
 * the extra bytes alone. It also checks that a nonzero result comes with an empty message and a
 * zero one with a message. filesBelow lists a folder's contents for the tests' checks that no
 * stray file remains.
 */
#include "libs/downloader/kwdownload_library.h"

#include "support/temp_dir.h"

#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace corvane::test {

namespace {

// Filler for the message buffer; a tail still all Untouched after the call shows nothing was
// written there.
constexpr char Untouched = '\x7F';

platform::Library loadByOldName()
{
    // The library path variable points at the runtime folder while the load runs, so the old name
    // is found there.
    const ScopedEnv path("CORVANE_LIBRARY_PATH", RUNTIME_DIR);
    auto library = platform::Library::load("KWDownLoad.dll");
    // A failed load throws with the platform's error text, which fails the test that built the
    // wrapper.
    if (!library)
        throw std::runtime_error("KWDownLoad.dll: " + platform::Library::lastError());
    return *library;
}

// A buffer larger than the library may use, to see that it keeps to its 256 bytes.
struct MessageBuffer {
    MessageBuffer() { std::fill(std::begin(bytes), std::end(bytes), Untouched); }
    void readInto(Outcome& outcome) const
    {
        // The NUL is only looked for within KwDownLoadMessageSize bytes, so a NUL written only
        // into the tail counts as not fitting.
        const char* end = static_cast<const char*>(std::memchr(bytes, '\0', KwDownLoadMessageSize));
        const bool tailUntouched
            = std::all_of(bytes + KwDownLoadMessageSize, std::end(bytes), [](char c) { return c == Untouched; });
        outcome.messageFits = end != nullptr && tailUntouched;
        // Without a NUL inside the limit, the first KwDownLoadMessageSize bytes still give a
        // message to print with the failure.
        outcome.message = end ? std::string(bytes, end) : std::string(bytes, KwDownLoadMessageSize);
    }
    char bytes[KwDownLoadMessageSize + 64];
};

} // namespace

KwDownLoadLibrary::KwDownLoadLibrary() : m_library(loadByOldName())
{
    // If any export is missing the constructor throws, so no wrapper can call through a null
    // pointer.
    compareFileToDown = reinterpret_cast<KwCompareFileToDownFunction>(m_library.symbol("CompareFileToDown"));
    downLoadFileEx = reinterpret_cast<KwDownLoadFileExFunction>(m_library.symbol("KWDownLoadFileEx"));
    unZipFilesOrDir = reinterpret_cast<KwUnZipFilesOrDirFunction>(m_library.symbol("UnZipFilesOrDir"));
    getAddress = reinterpret_cast<KwGetAddressFunction>(m_library.symbol("KWGetAddress"));
    if (!compareFileToDown || !downLoadFileEx || !unZipFilesOrDir || !getAddress)
        throw std::runtime_error("KWDownLoad.so lacks an export");
}

bool KwDownLoadLibrary::compare(const char* stamp, const std::filesystem::path& localFile) const
{
    return compareFileToDown(stamp, localFile.c_str()) != 0;
}

Outcome KwDownLoadLibrary::download(const std::string& remote, const std::filesystem::path& localArchive,
                                    const char* timeoutSeconds, const char* server, unsigned char quiet) const
{
    Outcome outcome;
    MessageBuffer message;
    // The library fills count and status through the pointers and writes its message into the
    // buffer. A null server is passed when none is given.
    outcome.result = downLoadFileEx(0, server, "QELM", timeoutSeconds, remote.c_str(), localArchive.c_str(),
                                    &outcome.count, message.bytes, &outcome.status, quiet);
    message.readInto(outcome);
    EXPECT_TRUE(outcome.messageFits) << outcome.message;
    EXPECT_TRUE(platform::isValidUtf8(outcome.message)) << outcome.message;
    // Success and an empty message must always go together.
    EXPECT_EQ(outcome.result != 0, outcome.message.empty()) << outcome.message;
    return outcome;
}

Outcome KwDownLoadLibrary::reach(const std::string& address, const char* timeoutSeconds) const
{
    Outcome outcome;
    MessageBuffer message;
    // Runs the same checks as download except the UTF-8 one; besides the message, getAddress fills
    // only the status.
    outcome.result = getAddress(address.c_str(), timeoutSeconds, message.bytes, &outcome.status);
    message.readInto(outcome);
    EXPECT_TRUE(outcome.messageFits) << outcome.message;
    EXPECT_EQ(outcome.result != 0, outcome.message.empty()) << outcome.message;
    return outcome;
}

Outcome KwDownLoadLibrary::unzip(const std::filesystem::path& archive, const std::filesystem::path& folder) const
{
    Outcome outcome;
    MessageBuffer message;
    // The unzip function reports how many entries it wrote through its last argument.
    outcome.result = unZipFilesOrDir(archive.c_str(), folder.c_str(), message.bytes, &outcome.count);
    message.readInto(outcome);
    EXPECT_TRUE(outcome.messageFits) << outcome.message;
    EXPECT_EQ(outcome.result != 0, outcome.message.empty()) << outcome.message;
    return outcome;
}

// Lists every entry below folder, relative to it. A real directory gets a trailing '/', but a link
// to one does not. If the folder is missing the list is empty, and an error part way stops the
// walk with what was found so far. The list is sorted so tests can compare it with a literal
// vector.
std::vector<std::string> filesBelow(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        files.push_back(it->path().lexically_relative(folder).string()
                        + (it->is_directory() && !it->is_symlink() ? "/" : ""));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace corvane::test
