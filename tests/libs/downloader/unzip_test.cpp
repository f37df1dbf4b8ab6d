/*
 * Checks UnZipFilesOrDir through KwDownLoadLibrary::unzip against archives built with writeZip and
 * sometimes altered with patchFile. The Unzip fixture puts the archive beside a target folder one
 * level down, so beside() shows anything written outside the target. The tests require files and
 * folders to be unpacked with their modes normalised, existing files and links to be replaced
 * without being followed, and any bad entry to refuse the whole archive before anything is
 * written. Missing, corrupt or truncated archives, a folder in the way and null arguments are
 * reported through the message.
 */
#include "libs/downloader/kwdownload_library.h"
#include "support/zip_maker.h"

#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using corvane::test::filesBelow;
using corvane::test::KwDownLoadLibrary;
using corvane::test::patchFile;
using corvane::test::TempDir;
using corvane::test::writeZip;
using corvane::test::ZipEntry;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Uses lstat so a symbolic link reports its own mode, and keeps the permission, set-uid, set-gid
// and sticky bits (07777).
mode_t modeOf(const std::filesystem::path& file)
{
    struct stat status {};
    EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

class Unzip : public testing::Test {
protected:
    KwDownLoadLibrary library;
    TempDir dir;
    // The target lies one level down, so that a file written beside it would show.
    const std::filesystem::path target = dir.path() / "target";
    const std::filesystem::path archive = dir.path() / "archive.zip";

    // Lists every path under dir except the archive and the target tree, so an empty result means
    // nothing leaked beside the target.
    std::vector<std::string> beside() const
    {
        auto files = filesBelow(dir.path());
        std::erase_if(files, [](const std::string& f) { return f == "archive.zip" || f.starts_with("target"); });
        return files;
    }
};

} // namespace

TEST_F(Unzip, UnpacksFilesAndFoldersWithTheirModes)
{
    writeZip(archive, {
                          {"BANKLISTS.so", "module", S_IFREG | 0755},
                          {"res/", "", S_IFDIR | 0755},
                          {"res/readme.txt", "read me", S_IFREG | 0600},
                          {"res/deep/data.bin", std::string("\0\1\2", 3), S_IFREG | 06755},
                          {"dos.txt", "from a DOS archive", std::nullopt},
                      });
    const auto outcome = library.unzip(archive, target);
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    // Four regular files; the folders res/ and res/deep/ are created but not counted, and
    // res/deep/ exists although no entry names it.
    EXPECT_EQ(outcome.count, 4);
    EXPECT_EQ(filesBelow(target), (std::vector<std::string>{"BANKLISTS.so", "dos.txt", "res/", "res/deep/",
                                                             "res/deep/data.bin", "res/readme.txt"}));
    EXPECT_EQ(TempDir::read(target / "BANKLISTS.so"), "module");
    EXPECT_EQ(TempDir::read(target / "res/deep/data.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(modeOf(target / "BANKLISTS.so"), 0755u);
    // 0600 becomes 0644, 06755 loses set-uid and set-gid to become 0755, and an entry with no Unix
    // mode (nullopt) gets 0644.
    EXPECT_EQ(modeOf(target / "res/readme.txt"), 0644u) << "0644 unless executable";
    EXPECT_EQ(modeOf(target / "res/deep/data.bin"), 0755u) << "never set-uid or set-gid";
    EXPECT_EQ(modeOf(target / "dos.txt"), 0644u);
    EXPECT_EQ(beside(), std::vector<std::string>{});
}

TEST_F(Unzip, ReplacesExistingFilesAndLinksWithoutFollowingThem)
{
    const TempDir elsewhere;
    const auto victim = elsewhere.write("victim", "not to be touched");
    std::filesystem::create_directories(target);
    dir.write("target/BANKLISTS.so", "old module");
    // The existing readme.txt is a link to a file outside the target, so writing through it would
    // change victim.
    std::filesystem::create_symlink(victim, target / "readme.txt");
    writeZip(archive, {{"BANKLISTS.so", "new module"}, {"readme.txt", "read me"}});

    const auto outcome = library.unzip(archive, target);
    ASSERT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(TempDir::read(target / "BANKLISTS.so"), "new module");
    EXPECT_FALSE(std::filesystem::is_symlink(target / "readme.txt"));
    EXPECT_EQ(TempDir::read(target / "readme.txt"), "read me");
    EXPECT_EQ(TempDir::read(victim), "not to be touched");
}

TEST_F(Unzip, RefusesEntriesThatLeaveTheTargetFolder)
{
    const struct {
        const char* desc;
        ZipEntry bad;
        const char* why;
    } cases[] = {
        {"a parent folder", {"../evil", "evil"}, "leaves the target folder"},
        {"an absolute path", {"/abs", "evil"}, "has an absolute path"},
        {"a way out through a sub-folder", {"a/../../x", "evil"}, "leaves the target folder"},
        {"a parent folder deeper down", {"sub/deeper/../../../evil", "evil"}, "leaves the target folder"},
        {"backslashes", {"..\\evil", "evil"}, "has a backslash in its name"},
        {"a drive", {"C:/evil", "evil"}, "has an absolute path"},
        {"a symbolic link", {"link", "/etc/passwd", S_IFLNK | 0777}, "is a symbolic link"},
        {"a FIFO", {"fifo", "", S_IFIFO | 0644}, "is not a file or a folder"},
    };
    for (const auto& c : cases) {
        // A good entry first and one after: neither may be written.
        writeZip(archive, {{"good/first.txt", "first"}, c.bad, {"last.txt", "last"}});
        const auto outcome = library.unzip(archive, target);
        EXPECT_EQ(outcome.result, 0) << c.desc;
        EXPECT_EQ(outcome.count, 0) << c.desc;
        // The message quotes the entry's name exactly as stored, for example "entry \"../evil\" of
        // the archive leaves the target folder".
        EXPECT_EQ(outcome.message, "entry \"" + c.bad.name + "\" of the archive " + c.why) << c.desc;
        EXPECT_EQ(filesBelow(target), std::vector<std::string>{}) << c.desc;
        EXPECT_EQ(beside(), std::vector<std::string>{}) << c.desc;
    }
}

TEST_F(Unzip, NeverFollowsALinkInTheTargetFolder)
{
    const TempDir elsewhere;
    std::filesystem::create_directories(target);
    // The target already holds a link named sub that points elsewhere, so writing sub/evil would
    // land outside the target.
    std::filesystem::create_directory_symlink(elsewhere.path(), target / "sub");
    writeZip(archive, {{"first.txt", "first"}, {"sub/evil", "evil"}});
    const auto outcome = library.unzip(archive, target);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, "entry \"sub/evil\" of the archive: the folder \"" + (target / "sub").string()
                                   + "\" is a symbolic link, which is never followed");
    EXPECT_EQ(filesBelow(elsewhere.path()), std::vector<std::string>{});
    // filesBelow lists the link as "sub" without a trailing slash; first.txt is missing too,
    // because the whole archive was refused.
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{"sub"});
}

TEST_F(Unzip, ANameWithANulCannotHideAnotherName)
{
    // libzip hands such a name with the NUL turned into a blank: the whole name is judged.
    writeZip(archive, {{"safe.txtQ../../evil", "evil"}});
    // Both strings are 9 bytes long, so the patch swaps Q for a NUL in place and the archive's
    // offsets stay valid.
    patchFile(archive, "safe.txtQ", std::string("safe.txt\0", 9));
    const auto outcome = library.unzip(archive, target);
    EXPECT_EQ(outcome.result, 0);
    // The NUL shows as a blank, and the whole name "safe.txt ../../evil" is judged, not just the
    // "safe.txt" in front of it.
    EXPECT_EQ(outcome.message, "entry \"safe.txt ../../evil\" of the archive leaves the target folder");
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{});
    EXPECT_EQ(beside(), std::vector<std::string>{});
}

TEST_F(Unzip, ADamagedEntryLeavesNothingOfTheArchive)
{
    std::filesystem::create_directories(target);
    dir.write("target/first.txt", "old first");
    writeZip(archive, {{"first.txt", "new first"},
                       {"new/second.bin", "DATA-TO-DAMAGE-" + std::string(100, 'x'), std::nullopt, true}});
    // "DATA-TO-DAMAGE" and "DATA-DAMAGED!!" are both 14 bytes, so only the entry's contents change
    // and reading it fails.
    patchFile(archive, "DATA-TO-DAMAGE", "DATA-DAMAGED!!");
    const auto outcome = library.unzip(archive, target);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.message, StartsWith("entry \"new/second.bin\" of the archive cannot be read: "));
    // first.txt came earlier in the archive and was readable, yet the old file is kept, so failure
    // leaves nothing of the archive at all.
    EXPECT_EQ(TempDir::read(target / "first.txt"), "old first");
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{"first.txt"}) << "no temporary file, no new folder";
}

TEST_F(Unzip, ReportsAMissingOrCorruptArchive)
{
    const auto missing = library.unzip(dir.path() / "missing.zip", target);
    EXPECT_EQ(missing.result, 0);
    EXPECT_THAT(missing.message, StartsWith("cannot open the archive \"" + (dir.path() / "missing.zip").string()));

    dir.write("archive.zip", "this is no archive at all, just some words");
    const auto corrupt = library.unzip(archive, target);
    EXPECT_EQ(corrupt.result, 0);
    // "Not a zip archive" is libzip's error text, passed through after the quoted path.
    EXPECT_EQ(corrupt.message, "cannot open the archive \"" + archive.string() + "\": Not a zip archive");

    // Cut in the middle of its central directory.
    writeZip(archive, {{"a.txt", std::string(5000, 'a')}, {"b.txt", "b"}});
    // Cutting 60 bytes from the end damages the central directory, so opening the archive fails
    // before any entry is read.
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) - 60);
    const auto cut = library.unzip(archive, target);
    EXPECT_EQ(cut.result, 0);
    EXPECT_THAT(cut.message, StartsWith("cannot open the archive"));
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{});
}

TEST_F(Unzip, ReportsAFolderInTheWayOfAFile)
{
    std::filesystem::create_directories(target / "BANKLISTS.so");
    writeZip(archive, {{"readme.txt", "read me"}, {"BANKLISTS.so", "module"}});
    const auto outcome = library.unzip(archive, target);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.message, HasSubstr("a folder of that name is in the way"));
    // readme.txt, which came before the blocked entry, is not written either.
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{"BANKLISTS.so/"});
}

TEST_F(Unzip, TakesNullArguments)
{
    // Every pointer is null; the call must return 0 instead of crashing.
    EXPECT_EQ(library.unZipFilesOrDir(nullptr, nullptr, nullptr, nullptr), 0);
    const auto outcome = library.unzip("", target);
    EXPECT_EQ(outcome.message, "no archive given");
}
