#include "platform/paths.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace platform = corvane::platform;
using corvane::test::TempDir;

// Each case calls its helper while the table is built, and the loop only compares the stored
// results.
TEST(Paths, TextHelpers)
{
    struct {
        const char* desc;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"normalize", platform::normalizeSeparators("C:\\Corvane\\Client/x"), "C:/Corvane/Client/x"},
        {"trailing added", platform::withTrailingSeparator("/opt/corvane"), "/opt/corvane/"},
        {"trailing kept", platform::withTrailingSeparator("/opt/corvane/"), "/opt/corvane/"},
        {"trailing backslash kept", platform::withTrailingSeparator("D:\\Pkg\\"), "D:\\Pkg\\"},
        {"empty stays empty", platform::withTrailingSeparator(""), ""},
        {"join", platform::joinPath("/opt/corvane", "CorvaneC.ini"), "/opt/corvane/CorvaneC.ini"},
        {"join folder with separator", platform::joinPath("/opt/corvane/", "Log"), "/opt/corvane/Log"},
        {"join drops the name's leading separator", platform::joinPath("/srv/", "\\S_PKG"), "/srv/S_PKG"},
        {"join to nothing", platform::joinPath("", "a.ini"), "a.ini"},
        {"file name", platform::fileNameOf("/opt/x/BanklistC.so"), "BanklistC.so"},
        {"file name after backslash", platform::fileNameOf("C:\\x\\Kwlanguage.dll"), "Kwlanguage.dll"},
        {"file name without folder", platform::fileNameOf("a.ini"), "a.ini"},
        {"folder", platform::folderOf("/opt/x/BanklistC.so"), "/opt/x/"},
        {"folder after backslash", platform::folderOf("C:\\x\\y.dll"), "C:\\x\\"},
        {"folder of a bare name", platform::folderOf("a.ini"), ""},
        {"extension", platform::extensionOf("/opt/x/BanklistC.so"), ".so"},
        {"last extension", platform::extensionOf("a.tar.gz"), ".gz"},
        {"no extension", platform::extensionOf("/opt/x.d/Makefile"), ""},
    };
    // Among the cases, folderOf keeps the trailing separator of either kind and gives "" for a
    // bare name. extensionOf looks only at the last component, so the dot in "x.d" yields no
    // extension for "Makefile".
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;

    // "drive" means a letter followed by a colon, so "1:x" is none. "network" means two leading
    // separators of either kind.
    struct {
        const char* path;
        bool endsWithSeparator, network, drive;
    } kinds[] = {
        {"/opt/", true, false, false},
        {"C:\\x\\", true, false, true},
        {"d:", false, false, true},
        {"\\\\server\\share", false, true, false},
        {"//server/share/", true, true, false},
        {"/opt", false, false, false},
        {"1:x", false, false, false},
        {"", false, false, false},
    };
    // The empty path is false on all three checks.
    for (const auto& k : kinds) {
        EXPECT_EQ(platform::endsWithSeparator(k.path), k.endsWithSeparator) << k.path;
        EXPECT_EQ(platform::isNetworkPath(k.path), k.network) << k.path;
        EXPECT_EQ(platform::startsWithDrive(k.path), k.drive) << k.path;
    }
}

// Twin.ini and twin.ini can both exist only on a case-sensitive file system, and they drive the
// two tie-break cases.
TEST(Paths, FindsFilesWithoutCase)
{
    TempDir dir;
    dir.write("Kwlanguage.so", "x");
    dir.write("MultiLanguage/CHS/BanklistC.Lng", "x");
    dir.write("Twin.ini", "upper");
    dir.write("twin.ini", "lower");

    struct {
        const char* desc;
        std::string name;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"exact", "Kwlanguage.so", dir.path() / "Kwlanguage.so"},
        {"other case", "KWLANGUAGE.SO", dir.path() / "Kwlanguage.so"},
        {"folder", "multilanguage", dir.path() / "MultiLanguage"},
        {"exact wins over another case", "twin.ini", dir.path() / "twin.ini"},
        {"several matches: the smallest name", "TWIN.INI", dir.path() / "Twin.ini"},
        {"missing", "Kwlanguage.dll", std::nullopt},
        {"empty", "", std::nullopt},
        {"relative path inside", "multilanguage/chs/banklistc.lng", dir.path() / "MultiLanguage/CHS/BanklistC.Lng"},
    };
    // An exact match is preferred. Otherwise the smallest name wins: "Twin.ini" comes before
    // "twin.ini" because 'T' (0x54) sorts below 't' (0x74).
    for (const auto& c : cases)
        EXPECT_EQ(platform::findFileNoCase(dir.path(), c.name), c.expected) << c.desc;
    // A folder that does not exist gives nullopt instead of an exception.
    EXPECT_EQ(platform::findFileNoCase(dir.path() / "nothing", "x"), std::nullopt);
}

TEST(Paths, ResolvesEveryComponentWithoutCase)
{
    TempDir dir;
    dir.write("MultiLanguage/CHS/BanklistC.Lng", "x");
    const auto expected = dir.path() / "MultiLanguage/CHS/BanklistC.Lng";
    // Every component is matched without case, and the result carries the spelling found on disk.
    EXPECT_EQ(platform::resolvePathNoCase(dir.path() / "multilanguage/chs/BANKLISTC.lng"), expected);
    EXPECT_EQ(platform::resolvePathNoCase(expected), expected);
    // The "." component and the trailing separator are dropped from the result.
    EXPECT_EQ(platform::resolvePathNoCase(dir.path() / "MULTILANGUAGE/./Chs/"), dir.path() / "MultiLanguage/CHS");
    // One missing component, CHT, makes the whole resolution fail.
    EXPECT_EQ(platform::resolvePathNoCase(dir.path() / "multilanguage/CHT/BanklistC.Lng"), std::nullopt);
    EXPECT_EQ(platform::resolvePathNoCase(""), std::nullopt);

    // A relative path resolves against the working folder and stays relative.
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is restored at once, before the
    // check, for the tests that run later.
    std::filesystem::current_path(dir.path());
    const auto relative = platform::resolvePathNoCase("multilanguage/chs/banklistc.lng");
    std::filesystem::current_path(previous);
    EXPECT_EQ(relative, std::filesystem::path("MultiLanguage/CHS/BanklistC.Lng"));
}

TEST(Paths, EnsuresFolders)
{
    TempDir dir;
    EXPECT_TRUE(platform::ensureFolder(dir.path() / "Log/2024/01"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Log/2024/01"));
    EXPECT_TRUE(platform::ensureFolder(dir.path() / "Log"));
    const auto file = dir.write("file", "x");
    // A file in the way fails both as a parent and as the folder itself.
    EXPECT_FALSE(platform::ensureFolder(file / "sub"));
    EXPECT_FALSE(platform::ensureFolder(file));
}
