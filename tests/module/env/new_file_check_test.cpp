// The new-file check with the real updater library: a newer server module fetched from a
// package folder and from an HTTP server on loopback, a tampered one and an archive that
// would write outside its folder refused, the machine's switch honoured, retries asked.
#include "support/http_stand_in.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

#include "module/env/new_file_check.h"
#include "platform/file_hash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::module {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Builds a server and a client S_PKG folder, a registry file and a private TMPDIR inside one
// temporary folder. In this setup the local module is older than the server's and its archive is
// published.
class NewFileCheckTest : public ::testing::Test {
protected:
    // GoAhead "1" switches updating on for every test unless a test changes it.
    void SetUp() override
    {
        setGoAhead("1");
        std::filesystem::create_directories(serverFolder);
        std::filesystem::create_directories(localFolder);
        std::ofstream(localFile) << "old module";
        // The local copy is older than the server's.
        std::filesystem::last_write_time(localFile, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        publish("new module");
    }

    // An empty value writes a registry with no GoAhead section at all, so the key is absent rather
    // than blank.
    void setGoAhead(const std::string& value)
    {
        dir.write("registry.ini", value.empty() ? std::string("[Software\\Other]\nx = 1\n")
                                                : "[Software\\QELM\\Ostrand]\nGoAhead = " + value + "\n");
    }

    /// Puts a module into the server folder and its archive beside it.
    void publish(const std::string& bytes, const std::vector<test::ZipEntry>& extra = {})
    {
        // The module is written under an upper-case name but its archive under a lower-case one,
        // and the module is always the archive's first entry, with any extra entries after it.
        std::ofstream(serverFolder / "BANKLISTS.so") << bytes;
        auto entries = extra;
        entries.insert(entries.begin(), {"BANKLISTS.so", bytes});
        test::writeZip(serverFolder / "banklists.so.zip", entries);
    }

    /// The file list the host's manager gives for the server's module, with a stamp of now.
    std::string fileList(const std::string& folder, const std::string& sha256) const
    {
        // The Modify stamp is always now, in UTC. Path joins the folder and the file name
        // directly, so callers pass a folder that ends in "/".
        return "<File><Name>BANKLISTS.so</Name><Modify>" + nowStamp() + "</Modify><Path>" + folder
               + "BANKLISTS.so</Path><SHA256>" + sha256 + "</SHA256></File>";
    }
    // Dereferences the checksum without a check, so the server module must exist when this is
    // called.
    std::string serverSha() const { return *platform::sha256OfFile(serverFolder / "BANKLISTS.so"); }

    static std::string nowStamp()
    {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        // gmtime_r gives UTC, and the format yields 14 digits, such as 20241201093000, the same
        // form the file list reading test uses.
        gmtime_r(&now, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
        return text;
    }

    // dir is declared before the members that use dir.path(), because members are built in
    // declaration order.
    TempDir dir;
    // The updater library lies with the build's other runtime libraries.
    ScopedEnv libraries{"CORVANE_LIBRARY_PATH", RUNTIME_DIR};
    ScopedEnv registry{"CORVANE_REGISTRY", (dir.path() / "registry.ini").string()};
    ScopedEnv temp{"TMPDIR", (dir.path() / "tmp").string()};
    const std::filesystem::path serverFolder = dir.path() / "server" / "S_PKG";
    const std::filesystem::path localFolder = dir.path() / "client" / "S_PKG";
    const std::filesystem::path localFile = localFolder / "BANKLISTS.so";

private:
    // Its initializer creates the tmp folder when the fixture is constructed. Declared last, it
    // runs after dir exists.
    bool m_tmp = std::filesystem::create_directories(dir.path() / "tmp");
};

TEST_F(NewFileCheckTest, ANewerModuleIsFetchedFromThePackageFolder)
{
    const NewFileResult result = CheckNewFile(fileList(serverFolder.string() + "/", serverSha()), localFile.string(), {});
    EXPECT_TRUE(result.current) << result.message;
    EXPECT_EQ(TempDir::read(localFile), "new module");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp")) << "the private temporary folder is gone";

    // Current now: nothing is fetched again.
    std::filesystem::remove(serverFolder / "banklists.so.zip");
    // With the archive removed, success shows that a current module is not fetched again.
    EXPECT_TRUE(CheckNewFile(fileList(serverFolder.string() + "/", serverSha()), localFile.string(), {}).current);
}

TEST_F(NewFileCheckTest, ANewerModuleIsFetchedOverHttp)
{
    test::HttpStandIn server;
    server.serve("banklists.so.zip", TempDir::read(serverFolder / "banklists.so.zip"));
    const NewFileResult result = CheckNewFile(fileList(server.address("/files/"), serverSha()), localFile.string(), {});
    EXPECT_TRUE(result.current) << result.message;
    EXPECT_EQ(TempDir::read(localFile), "new module");
}

TEST_F(NewFileCheckTest, WhatIsNotTheListedFileIsRefused)
{
    // In sha256, "" stands for the server module's real checksum, "-" for an empty checksum, and
    // anything else is used as it is.
    const struct {
        const char* desc;
        std::function<void()> prepare;
        std::string sha256; // "" : the server's
        const char* message;
    } cases[] = {
        {"a module that is not the one the list names", [this] { publish("tampered module"); },
         std::string(64, 'a'), "does not match its checksum"},
        {"a list without a checksum", {}, "-", "does not match its checksum"},
        {"an archive entry that would land outside the folder",
         [this] { publish("new module", {{"../../escaped.so", "x"}}); }, "", "Unzip new file["},
        {"an archive that is not there", [this] { std::filesystem::remove(serverFolder / "banklists.so.zip"); },
         "", "DownLoad new file["},
    };
    for (const auto& c : cases) {
        // Each case restores the old, older-stamped local module and republishes before its own
        // preparation, so the cases do not depend on one another.
        std::ofstream(localFile) << "old module";
        std::filesystem::last_write_time(localFile, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        publish("new module");
        if (c.prepare)
            c.prepare();
        const std::string sha = c.sha256.empty() ? serverSha() : c.sha256 == "-" ? std::string() : c.sha256;
        const NewFileResult result = CheckNewFile(fileList(serverFolder.string() + "/", sha), localFile.string(), {});
        EXPECT_FALSE(result.current) << c.desc;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.desc << ": " << result.message;
        EXPECT_EQ(TempDir::read(localFile), "old module") << c.desc << ": the local module is untouched";
        // The archive entry "../../escaped.so" would land in the temporary folder's root if
        // extraction followed it, so the file's absence there shows it was refused.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "escaped.so")) << c.desc;
    }
}

TEST_F(NewFileCheckTest, TheMachinesSwitchAndRetries)
{
    const std::string list = fileList(serverFolder.string() + "/", serverSha());
    // "0", a missing key and " 2 " all count as off. The module is then reported current and left
    // as it was.
    for (const char* off : {"0", "", " 2 "}) {
        setGoAhead(off);
        EXPECT_TRUE(CheckNewFile(list, localFile.string(), {}).current) << "updating off: used as it is";
        EXPECT_EQ(TempDir::read(localFile), "old module");
    }

    // Blanks around "1" switch it on. A failed download asks; Retry tries again.
    setGoAhead(" 1 ");
    // Moving the archive away makes the first download fail. The callback puts it back on the
    // first question and returns true to retry, and asked staying 1 shows the retry succeeded
    // without another question.
    std::filesystem::rename(serverFolder / "banklists.so.zip", dir.path() / "later.zip");
    int asked = 0;
    const RetryQuestion retry = [&](const std::string& message) {
        EXPECT_NE(message.find("DownLoad new file["), std::string::npos) << message;
        if (++asked == 1)
            std::filesystem::rename(dir.path() / "later.zip", serverFolder / "banklists.so.zip");
        return true;
    };
    const NewFileResult result = CheckNewFile(list, localFile.string(), retry);
    EXPECT_TRUE(result.current) << result.message;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TempDir::read(localFile), "new module");
}

// ReadFileList accepts both the XML form and the Name = '...' assignment form. The checksum is
// lowercased, and the folder is the path without its file name, with the trailing slash kept.
TEST(FileListReading, BothFormsGiveTheSameValues)
{
    const FileListEntry xml = ReadFileList("<File><Modify>20241201093000</Modify><Path>/srv/S_PKG/BANKLISTS.so</Path>"
                                           "<SHA256>ABC</SHA256></File>");
    const FileListEntry assignment =
        ReadFileList("Name = 'BANKLISTS.so' Modify = '20241201093000' Path = '/srv/S_PKG/BANKLISTS.so' SHA256 = 'abc'");
    for (const FileListEntry& entry : {xml, assignment}) {
        EXPECT_EQ(entry.modified, "20241201093000");
        EXPECT_EQ(entry.serverFolder, "/srv/S_PKG/");
        EXPECT_EQ(entry.sha256, "abc");
    }
    // A Modify element without its closing tag gives an empty stamp.
    EXPECT_EQ(ReadFileList("<Modify>20241201093000 <Path>x").modified, "") << "no closing mark";
    // Backslashes in the path become forward slashes in the folder.
    EXPECT_EQ(ReadFileList("Path = 'D:\\pkg\\BANKLISTS.DLL'").serverFolder, "D:/pkg/");
}

} // namespace
} // namespace corvane::module
