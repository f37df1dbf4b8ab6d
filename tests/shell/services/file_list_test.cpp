/*
 * Tests the lookup that finds one file name in an ordered list of package folders and reports its
 * modification stamp, path, SHA-256 checksum and size, as XML-style elements or as `Name =
 * 'value'` assignments. The fixture builds four folders: pkg0 absent, pkg1 holding a directory
 * with the module's name, pkg2 holding the module in upper case and pkg3 holding an exact-case
 * copy. Because pkg2's file is the expected answer, folders are tried in list order, directories
 * are passed over and names match regardless of case. Names that carry any path part are refused
 * with DispatchError, and the manager's GetFileList member reaches the same lookup.
 */
#include "support/temp_dir.h"

#include "shell/services/file_list.h"
#include "platform/file_hash.h"
#include "shell/services/manager_object.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <chrono>

namespace corvane::test {
namespace {

using shell::FileListForm;

// How the new-file check reads a value: the text between the first opening mark and
// the following closing mark.
std::string between(const std::string& text, const std::string& open, const std::string& close)
{
    // A missing opening or closing mark gives an empty string, which the tests cannot tell apart
    // from an empty value.
    const auto start = text.find(open);
    if (start == std::string::npos)
        return {};
    // The close search starts past the opening mark, so for "Modify = '" and "'" the opening
    // mark's own quote is not taken as the close.
    const auto end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string() : text.substr(start + open.size(), end - start - open.size());
}

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three bytes written here give the expected Size of "3".
        m_module = m_dir.write("pkg2/BANKLISTS.so", "abc");
        // This exact-case copy sits in a later folder, so it is reported only if folder order or
        // case matching changes.
        m_dir.write("pkg3/banklists.so", "another copy");
        std::filesystem::create_directories(m_dir.path() / "pkg1/banklists.so"); // a folder, not a file
        // 2024-05-01 10:20:30 UTC
        const auto when = std::chrono::sys_seconds{std::chrono::seconds{1714558830}};
        // Pins the file's write time so that the expected Modify text is fixed.
        std::filesystem::last_write_time(m_module, std::chrono::file_clock::from_sys(when));
        // pkg0 is never created here, so the first folder in the list is missing.
        m_folders = {m_dir.path() / "pkg0", m_dir.path() / "pkg1", m_dir.path() / "pkg2", m_dir.path() / "pkg3"};
    }

    TempDir m_dir;
    std::filesystem::path m_module;
    std::vector<std::filesystem::path> m_folders;
};

TEST_F(FileListTest, BothFormsGiveTheStampPathAndChecksum)
{
    const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string xml = shell::fileListText(m_folders, "banklists.so", FileListForm::Xml);
    EXPECT_EQ(between(xml, "<Modify>", "</Modify>"), "20240501102030");
    EXPECT_EQ(between(xml, "<Path>", "</Path>"), m_module.string());
    EXPECT_EQ(between(xml, "<SHA256>", "</SHA256>"), sha256);
    EXPECT_EQ(between(xml, "<Size>", "</Size>"), "3");

    const std::string assignment = shell::fileListText(m_folders, "banklists.so", FileListForm::Assignment);
    EXPECT_EQ(between(assignment, "Modify = '", "'"), "20240501102030");
    EXPECT_EQ(between(assignment, "Path = '", "'"), m_module.string());
    EXPECT_EQ(between(assignment, "SHA256 = '", "'"), sha256);
    // Ties the expected checksum to the platform hash, so both outputs must agree with the
    // module's own hashing.
    EXPECT_EQ(platform::sha256OfFile(m_module), sha256);
}

TEST_F(FileListTest, OnlyFileNamesInThePackageFoldersAreLookedUp)
{
    // A name that is found nowhere gives empty text, not an error.
    EXPECT_EQ(shell::fileListText(m_folders, "other.so", FileListForm::Xml), "");
    EXPECT_EQ(shell::fileListText({}, "banklists.so", FileListForm::Xml), "");
    m_dir.write("secret.txt", "no");
    // "pkg2/BANKLISTS.so" is refused even though it names a real file, because only bare names are
    // accepted.
    const char* refused[] = {"", ".", "..", "../secret.txt", "pkg2/BANKLISTS.so", "..\\secret.txt", "/etc/passwd"};
    for (const char* name : refused)
        EXPECT_THROW(shell::fileListText(m_folders, name, FileListForm::Xml), DispatchError) << name;
    // The length 3 keeps the embedded NUL, which a C string would cut off.
    EXPECT_THROW(shell::fileListText(m_folders, std::string("a\0b", 3), FileListForm::Xml), DispatchError);

    // A link out of a package folder names nothing the server offers; one inside does.
    std::filesystem::create_directories(m_dir.path() / "pkg0");
    std::filesystem::create_symlink(m_dir.path() / "secret.txt", m_dir.path() / "pkg0" / "secret.txt");
    EXPECT_EQ(shell::fileListText(m_folders, "secret.txt", FileListForm::Xml), "");
    // The link is made before its target exists and is resolved only at lookup time.
    std::filesystem::create_symlink(m_dir.path() / "pkg0" / "real.so", m_dir.path() / "pkg0" / "alias.so");
    m_dir.write("pkg0/real.so", "x");
    EXPECT_NE(shell::fileListText(m_folders, "alias.so", FileListForm::Xml), "");
}

TEST_F(FileListTest, TheManagerAnswersGetFileList)
{
    shell::ServicesConfig config;
    config.database = erpdb::ErpDbConfig::sqlite(m_dir.path() / "Data");
    config.packageFolders = m_folders;
    // The session triple is user, company and database name, as in the fixture's setup.
    const Variant manager(std::shared_ptr<Dispatch>(shell::ManagerObject::create(config, {"796", "DEMO", "DEMO"})));
    // The file name must come as a one-element array; a bare text, two names or a path are errors.
    const std::string text = invokeMember(manager, "GetFileList", {Variant::arrayOf({"banklists.so"})}).toText();
    EXPECT_EQ(between(text, "<Path>", "</Path>"), m_module.string());
    EXPECT_THROW(invokeMember(manager, "GetFileList", {"banklists.so"}), DispatchError);
    EXPECT_THROW(invokeMember(manager, "GetFileList", {Variant::arrayOf({"a", "b"})}), DispatchError);
    EXPECT_THROW(invokeMember(manager, "GetFileList", {Variant::arrayOf({"../x"})}), DispatchError);
}

} // namespace
} // namespace corvane::test
