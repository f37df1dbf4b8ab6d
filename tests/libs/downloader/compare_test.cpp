/*
 * Checks CompareFileToDown through KwDownLoadLibrary::compare. A missing local file, or a
 * well-formed stamp later than the file's modification time, means the file is to be replaced. An
 * empty, absent or malformed stamp never replaces an existing file. Times are compared in whole
 * seconds.
 */
#include "libs/downloader/kwdownload_library.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using corvane::test::KwDownLoadLibrary;
using corvane::test::TempDir;

namespace {

// 2024-03-05 06:07:08 UTC, the stamp "20240305060708".
constexpr time_t Written = 1709618828;

// Sets the access and modification times to the same instant; a failing call stops the test.
void setModified(const std::filesystem::path& file, time_t seconds, long nanoseconds = 0)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

} // namespace

TEST(CompareFileToDown, ReplacesAMissingOrOlderFile)
{
    const KwDownLoadLibrary library;
    const TempDir dir;
    const auto file = dir.write("BANKLISTS.so", "module");
    // Every case that uses this file compares its stamp against Written.
    setModified(file, Written);
    const auto missing = dir.path() / "MISSING.so";
    // Each case holds the stamp (nullptr passes no stamp at all), the local path, and whether
    // replacement is expected.
    const struct {
        const char* desc;
        const char* stamp;
        std::filesystem::path file;
        bool replace;
    } cases[] = {
        {"a missing file", "20240305060708", missing, true},
        {"a missing file, empty stamp", "", missing, true},
        {"a missing file, no stamp", nullptr, missing, true},
        {"an older file", "20240305060709", file, true},
        {"an older file by years", "20991231235959", file, true},
        {"the same second", "20240305060708", file, false},
        {"a newer file", "20240305060707", file, false},
        {"a newer file by years", "19991231000000", file, false},
        {"blanks around the stamp", " 20240305060709 ", file, true},
        {"the name in another letter case", "20240305060709", dir.path() / "banklists.so", true},
        {"an empty stamp", "", file, false},
        {"no stamp", nullptr, file, false},
        {"a word", "yesterday", file, false},
        {"a date without a time", "20240306", file, false},
        {"a stamp with separators", "2024-03-05 06:07:09", file, false},
        {"February 30th", "20240230000000", file, false},
        {"the 25th hour", "20240306250000", file, false},
        {"a digit too many", "202403050607090", file, false},
    };
    // compare turns the library's int result into true for any nonzero value.
    for (const auto& c : cases)
        EXPECT_EQ(library.compare(c.stamp, c.file), c.replace) << c.desc;
}

TEST(CompareFileToDown, CountsTheFileTimeInWholeSeconds)
{
    const KwDownLoadLibrary library;
    const TempDir dir;
    const auto file = dir.write("BANKLISTS.so", "module");
    // The host's stamp drops the fraction, so a file of the same second is current.
    setModified(file, Written, 900'000'000);
    // A file 0.9 s into the Written second still counts as Written. The same-second stamp keeps
    // it, and the next second's stamp replaces it.
    EXPECT_FALSE(library.compare("20240305060708", file));
    EXPECT_TRUE(library.compare("20240305060709", file));
}

TEST(CompareFileToDown, TakesNullArguments)
{
    const KwDownLoadLibrary library;
    // A null stamp with a null path gives nonzero, as for a missing file, and so does an empty
    // path with a valid stamp.
    EXPECT_NE(library.compareFileToDown(nullptr, nullptr), 0) << "no file is a missing file";
    EXPECT_NE(library.compareFileToDown("20240305060708", ""), 0);
}
