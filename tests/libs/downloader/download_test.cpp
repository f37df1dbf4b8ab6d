/*
 * Exercises KWDownLoadFileEx through KwDownLoadLibrary::download. Each test fetches a remote
 * archive into a local path, either from a plain folder standing for the package server or from a
 * loopback HTTP server. Each test checks the result flag, the message, the byte count and the
 * status. filesBelow then shows that only the finished archive is ever left in the local folder. A
 * failed download leaves an earlier archive as it was and never writes through a symbolic link at
 * the archive's place. The wrapper itself checks every message for size, UTF-8 and agreement with
 * the result.
 */
#include "support/http_stand_in.h"
#include "libs/downloader/kwdownload_library.h"

#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using corvane::test::filesBelow;
using corvane::test::HttpStandIn;
using corvane::test::KwDownLoadLibrary;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// Content is a fixed function of each byte's position, so the expected bytes are known in advance.
// It includes NUL bytes (byte 0 is 0), so a copy that stopped at a NUL would show.
std::string archiveBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) % 251);
    return bytes;
}

// Members are built in declaration order, so localArchive, which reads local.path(), must stay
// declared after local. Each test gets fresh folders and its own KwDownLoadLibrary.
class Download : public testing::Test {
protected:
    // A proxy of the machine must not stand between the library and the loopback server.
    ScopedEnv m_noProxy{"no_proxy", "*"};
    KwDownLoadLibrary library;
    TempDir server;   // the package folder
    TempDir local;    // the temporary folder the module downloads into
    const std::filesystem::path localArchive = local.path() / "BANKLISTS.so.zip";
};

} // namespace

TEST_F(Download, CopiesAFileFoundWithoutRegardToCase)
{
    const std::string content = archiveBytes(300'000);
    server.write("Packages/BanklistS.so.zip", content);
    // The module writes the remote name in lower case.
    const auto outcome = library.download(server.folder() + "packages/banklists.so.zip", localArchive);
    // A copy from a folder reports status 0, and count is the number of bytes written.
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.count, 300'000);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(TempDir::read(localArchive), content);
    // Only the final name is left, so any temporary file used on the way was renamed or removed.
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{"BANKLISTS.so.zip"}) << "no temporary file left";
    struct stat status {};
    ASSERT_EQ(stat(localArchive.c_str(), &status), 0);
    // The mask keeps only the permission bits of st_mode, dropping the file-type bits; the archive
    // must be readable and writable by its owner alone.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(Download, TakesARelativeNameBelowTheServer)
{
    server.write("pkg/banklists.so.zip", "archive");
    // The relative remote name is looked up below the server argument; "60" is the time limit in
    // seconds.
    const auto outcome = library.download("pkg/banklists.so.zip", localArchive, "60", server.folder().c_str());
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(TempDir::read(localArchive), "archive");

    // An absolute name stands as it is.
    const auto absolute = library.download(server.folder() + "pkg/banklists.so.zip", localArchive, "60", "/nowhere");
    // The "/nowhere" server is not used here; had it been joined to the name, the copy would fail.
    EXPECT_EQ(absolute.result, 1) << absolute.message;
}

TEST_F(Download, AFailedCopyLeavesTheOldArchiveAndNoPartialFile)
{
    local.write("BANKLISTS.so.zip", "old archive");
    // A missing source gives result 0, count 0 and a message that quotes the remote path.
    const auto outcome = library.download(server.folder() + "missing.zip", localArchive);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.count, 0);
    EXPECT_THAT(outcome.message, StartsWith("cannot read \"" + server.folder() + "missing.zip\""));
    EXPECT_EQ(TempDir::read(localArchive), "old archive");
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{"BANKLISTS.so.zip"});

    // The package folder itself as the remote name is refused as not a file.
    const auto folder = library.download(server.folder(), localArchive);
    EXPECT_EQ(folder.result, 0);
    EXPECT_THAT(folder.message, HasSubstr("is not a file"));
}

TEST_F(Download, ReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    const TempDir elsewhere;
    const auto victim = elsewhere.write("victim", "not to be touched");
    // The archive path starts out as a symbolic link to a file in another folder.
    std::filesystem::create_symlink(victim, localArchive);
    server.write("banklists.so.zip", "new archive");
    const auto outcome = library.download(server.folder() + "banklists.so.zip", localArchive);
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    // After success the archive path is a regular file of its own, and the link's former target
    // keeps its contents.
    EXPECT_FALSE(std::filesystem::is_symlink(localArchive));
    EXPECT_EQ(TempDir::read(localArchive), "new archive");
    EXPECT_EQ(TempDir::read(victim), "not to be touched");
}

TEST_F(Download, ReportsBadArguments)
{
    server.write("banklists.so.zip", "archive");
    // Each argument problem is refused with result 0 and a message holding the given text.
    const struct {
        const char* desc;
        std::string remote;
        std::filesystem::path local;
        const char* message;
    } cases[] = {
        {"no remote archive", "", localArchive, "no remote archive given"},
        {"no local archive", server.folder() + "banklists.so.zip", "", "no local archive given"},
        {"a local archive without a file name", server.folder() + "banklists.so.zip", local.folder(),
         "names no file"},
        {"a local folder that does not exist", server.folder() + "banklists.so.zip",
         local.path() / "missing" / "x.zip", "cannot open the folder"},
        {"another scheme", "ftp://127.0.0.1/banklists.so.zip", localArchive, "only http and https"},
    };
    for (const auto& c : cases) {
        const auto outcome = library.download(c.remote, c.local);
        EXPECT_EQ(outcome.result, 0) << c.desc;
        EXPECT_THAT(outcome.message, HasSubstr(c.message)) << c.desc;
    }
    // No refused case may have left anything in the local folder, not even a temporary file.
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{});

    // NULL everywhere: a failure, not a crash.
    EXPECT_EQ(library.downLoadFileEx(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(Download, CutsALongMessageOnACharacterBoundary)
{
    // Each "金" is three bytes of UTF-8, so a hundred of them add 300 bytes to the path that the
    // message quotes, and the message must be cut. Cutting before a partial character leaves 253
    // to 255 bytes before the NUL, depending on where the last whole character ends.
    std::string folder = server.folder();
    for (int i = 0; i < 100; ++i)
        folder += "金";
    const auto outcome = library.download(folder + "/banklists.so.zip", localArchive);
    EXPECT_EQ(outcome.result, 0);
    // Checked by the helper: NUL-terminated within 256 bytes, nothing written past them,
    // valid UTF-8.
    EXPECT_THAT(outcome.message, StartsWith("cannot read"));
    EXPECT_GE(outcome.message.size(), 253u);
    EXPECT_LE(outcome.message.size(), 255u);
}

TEST_F(Download, FetchesOverHttp)
{
    HttpStandIn http;
    const std::string content = archiveBytes(200'000);
    http.serve("banklists.so.zip", content);
    const auto outcome = library.download(http.address("/files/banklists.so.zip"), localArchive);
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(outcome.count, 200'000);
    // status is the HTTP status of the response, and count the body bytes written.
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(TempDir::read(localArchive), content);
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{"BANKLISTS.so.zip"});

    // A relative name below the server's address, and a redirect on the same server.
    std::filesystem::remove(localArchive);
    const auto relative = library.download("banklists.so.zip", localArchive, "60", http.address("/files").c_str());
    EXPECT_EQ(relative.result, 1) << relative.message;
    // "/moved" is reached through a redirect on the same server, and the reported status is that
    // of the final response.
    const auto moved = library.download(http.address("/moved/banklists.so.zip"), localArchive);
    EXPECT_EQ(moved.result, 1) << moved.message;
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(TempDir::read(localArchive), content);
}

TEST_F(Download, FailsOnAnHttpErrorWithoutPartialFile)
{
    HttpStandIn http;
    local.write("BANKLISTS.so.zip", "old archive");
    // A 404 is a failure: the status is 404, the message names the address, and the old archive is
    // kept.
    const auto outcome = library.download(http.address("/files/missing.zip"), localArchive);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.message, "HTTP status 404 from " + http.address("/files/missing.zip"));
    EXPECT_EQ(TempDir::read(localArchive), "old archive");
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{"BANKLISTS.so.zip"});
}

TEST_F(Download, KeepsCredentialsAndQueriesOutOfMessages)
{
    HttpStandIn http;
    // The address carries a query token and, inserted before the host, a user name and password.
    // The message may name the scheme and host but neither secret.
    std::string address = http.address("/files/missing.zip?token=secret");
    address.insert(address.find("127.0.0.1"), "user:secret@");
    const auto outcome = library.download(address, localArchive);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_THAT(outcome.message, Not(HasSubstr("secret")));
    EXPECT_THAT(outcome.message, HasSubstr("http://127.0.0.1:"));
}

TEST_F(Download, FailsWhenTheServerClosesMidTransfer)
{
    HttpStandIn http;
    // Nothing counts as received and no partial file stays. The message is the address followed by
    // ": " and the reason.
    const auto outcome = library.download(http.address("/cut"), localArchive);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.count, 0);
    EXPECT_THAT(outcome.message, StartsWith(http.address("/cut") + ": "));
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{});
}

TEST_F(Download, GivesUpOnAStalledServerAtTheTimeLimit)
{
    HttpStandIn http;
    // With a time limit of "1" second the stalled transfer is given up after 1000 bytes. Status
    // 200 shows the response had begun before the limit was reached.
    const auto outcome = library.download(http.address("/stall"), localArchive, "1");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.message, http.address("/stall")
                  + ": not complete within the time limit of 1 s (1000 bytes received)");
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{});
}

TEST_F(Download, FollowsNoRedirectToAnotherScheme)
{
    HttpStandIn http;
    // A redirect to an ftp address is not followed, and the message names that scheme.
    const auto outcome = library.download(http.address("/to-ftp"), localArchive);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.message, HasSubstr("ftp"));
    EXPECT_EQ(filesBelow(local.path()), std::vector<std::string>{});
}
