// The new-file check with the real updater library: a newer server module fetched from a
// package folder and from an HTTP server on loopback, a tampered one and an archive that
// would write outside its folder refused, the machine's switch honoured, retries asked.
#include "support/temp_dir.h"

#include "module/env/new_file_check.h"
#include "platform/file_hash.h"

#include <httplib.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace corvane::module {
namespace {

using test::ScopedEnv;
using test::TempDir;

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A ZIP archive holding the given entries (name, bytes).
void writeArchive(const std::filesystem::path& archive, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class NewFileCheckTest : public ::testing::Test {
protected:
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

    void setGoAhead(const std::string& value)
    {
        dir.write("registry.ini", value.empty() ? std::string("[Software\\Other]\nx = 1\n")
                                                : "[Software\\QELM\\Ostrand]\nGoAhead = " + value + "\n");
    }

    /// Puts a module into the server folder and its archive beside it.
    void publish(const std::string& bytes, const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        std::ofstream(serverFolder / "BANKLISTS.so") << bytes;
        auto entries = extra;
        entries.insert(entries.begin(), {"BANKLISTS.so", bytes});
        writeArchive(serverFolder / "banklists.so.zip", entries);
    }

    /// The file list the host's manager gives for the server's module, with a stamp of now.
    std::string fileList(const std::string& folder, const std::string& sha256) const
    {
        return "<File><Name>BANKLISTS.so</Name><Modify>" + nowStamp() + "</Modify><Path>" + folder
               + "BANKLISTS.so</Path><SHA256>" + sha256 + "</SHA256></File>";
    }
    std::string serverSha() const { return *platform::sha256OfFile(serverFolder / "BANKLISTS.so"); }

    static std::string nowStamp()
    {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        gmtime_r(&now, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
        return text;
    }

    TempDir dir;
    ScopedEnv registry{"CORVANE_REGISTRY", (dir.path() / "registry.ini").string()};
    ScopedEnv temp{"TMPDIR", (dir.path() / "tmp").string()};
    const std::filesystem::path serverFolder = dir.path() / "server" / "S_PKG";
    const std::filesystem::path localFolder = dir.path() / "client" / "S_PKG";
    const std::filesystem::path localFile = localFolder / "BANKLISTS.so";

private:
    bool m_tmp = std::filesystem::create_directories(dir.path() / "tmp");
};

TEST_F(NewFileCheckTest, ANewerModuleIsFetchedFromThePackageFolder)
{
    const NewFileResult result = CheckNewFile(fileList(serverFolder.string() + "/", serverSha()), localFile.string(), {});
    EXPECT_TRUE(result.current) << result.message;
    EXPECT_EQ(readFile(localFile), "new module");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp")) << "the private temporary folder is gone";

    // Current now: nothing is fetched again.
    std::filesystem::remove(serverFolder / "banklists.so.zip");
    EXPECT_TRUE(CheckNewFile(fileList(serverFolder.string() + "/", serverSha()), localFile.string(), {}).current);
}

TEST_F(NewFileCheckTest, ANewerModuleIsFetchedOverHttp)
{
    httplib::Server server;
    server.Get("/pkg/banklists.so.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(readFile(serverFolder / "banklists.so.zip"), "application/zip");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    server.wait_until_ready();
    const NewFileResult result = CheckNewFile(
        fileList("http://127.0.0.1:" + std::to_string(port) + "/pkg/", serverSha()), localFile.string(), {});
    server.stop();
    serving.join();
    EXPECT_TRUE(result.current) << result.message;
    EXPECT_EQ(readFile(localFile), "new module");
}

TEST_F(NewFileCheckTest, WhatIsNotTheListedFileIsRefused)
{
    const struct {
        const char* desc;
        std::function<void(NewFileCheckTest&)> prepare;
        std::string sha256; // "" : the server's
        const char* message;
    } cases[] = {
        {"a module that is not the one the list names", [](NewFileCheckTest& t) { t.publish("tampered module"); },
         std::string(64, 'a'), "does not match its checksum"},
        {"a list without a checksum", {}, "-", "does not match its checksum"},
        {"an archive entry that would land outside the folder",
         [](NewFileCheckTest& t) { t.publish("new module", {{"../../escaped.so", "x"}}); }, "", "Unzip new file["},
        {"an archive that is not there", [](NewFileCheckTest& t) { std::filesystem::remove(t.serverFolder / "banklists.so.zip"); },
         "", "DownLoad new file["},
    };
    for (const auto& c : cases) {
        std::ofstream(localFile) << "old module";
        std::filesystem::last_write_time(localFile, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        publish("new module");
        if (c.prepare)
            c.prepare(*this);
        const std::string sha = c.sha256.empty() ? serverSha() : c.sha256 == "-" ? std::string() : c.sha256;
        const NewFileResult result = CheckNewFile(fileList(serverFolder.string() + "/", sha), localFile.string(), {});
        EXPECT_FALSE(result.current) << c.desc;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.desc << ": " << result.message;
        EXPECT_EQ(readFile(localFile), "old module") << c.desc << ": the local module is untouched";
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "escaped.so")) << c.desc;
    }
}

TEST_F(NewFileCheckTest, TheMachinesSwitchAndRetries)
{
    const std::string list = fileList(serverFolder.string() + "/", serverSha());
    for (const char* off : {"0", "", " 2 "}) {
        setGoAhead(off);
        EXPECT_TRUE(CheckNewFile(list, localFile.string(), {}).current) << "updating off: used as it is";
        EXPECT_EQ(readFile(localFile), "old module");
    }

    // Blanks around "1" switch it on. A failed download asks; Retry tries again.
    setGoAhead(" 1 ");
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
    EXPECT_EQ(readFile(localFile), "new module");
}

TEST(FileListTest, BothFormsGiveTheSameValues)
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
    EXPECT_EQ(ReadFileList("<Modify>20241201093000 <Path>x").modified, "") << "no closing mark";
    EXPECT_EQ(ReadFileList("Path = 'D:\\pkg\\BANKLISTS.DLL'").serverFolder, "D:/pkg/");
}

} // namespace
} // namespace corvane::module
