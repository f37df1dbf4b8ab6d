/*
 * Checks the system-information helpers against the process environment: the code page from
 * CORVANE_CODEPAGE and the locale variables, the date separator from the locale's date format, the
 * temporary and program folders, the file that holds a code address, and the host and login names.
 * Each table case sets or unsets every variable it depends on, so no case's settings leak into the
 * next one. The date test compiles its own locales with localedef into a temporary folder, points
 * LOCPATH at them, and skips when that cannot be done.
 */
#include "platform/system_info.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <gnu/libc-version.h>
#include <unistd.h>

// glibc's newlocale keeps the search list it builds from LOCPATH, which the date
// separator test sets; that is glibc's, not ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this hook at start-up, and any leak report whose stack contains
    // argz_add_sep is ignored.
    return "leak:argz_add_sep\n";
}

namespace platform = corvane::platform;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

// nullptr unsets the variable.
std::unique_ptr<ScopedEnv> setEnv(const char* name, const char* value)
{
    // The two branches pick ScopedEnv's string overload or its nullptr overload. The unique_ptr
    // lets a caller keep either result in one const variable until the end of the loop iteration.
    return value ? std::make_unique<ScopedEnv>(name, std::string(value)) : std::make_unique<ScopedEnv>(name, nullptr);
}

// Its address lies in the test program itself, which gives moduleFilePath a known answer.
int localFunction()
{
    return 1;
}

} // namespace

TEST(SystemInfo, CodePageFromTheLocale)
{
    struct {
        const char* desc;
        const char* forced;
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        int expected;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, 437},
        {"C locale", nullptr, nullptr, nullptr, "C.UTF-8", 437},
        {"simplified Chinese", nullptr, nullptr, nullptr, "zh_CN.UTF-8", 936},
        {"Singapore", nullptr, nullptr, nullptr, "zh_SG.GBK", 936},
        {"Taiwan", nullptr, nullptr, nullptr, "zh_TW.Big5", 950},
        {"Hong Kong", nullptr, nullptr, nullptr, "zh_HK.UTF-8", 950},
        {"Macao without code set", nullptr, nullptr, nullptr, "zh_MO", 950},
        {"modifier", nullptr, nullptr, nullptr, "zh_TW@stroke", 950},
        {"language only", nullptr, nullptr, nullptr, "zh", 437},
        {"longer territory", nullptr, nullptr, nullptr, "zh_CNX.UTF-8", 437},
        {"other language", nullptr, nullptr, nullptr, "de_DE.UTF-8", 437},
        {"LC_CTYPE before LANG", nullptr, nullptr, "zh_TW.UTF-8", "zh_CN.UTF-8", 950},
        {"LC_ALL before all", nullptr, "en_US.UTF-8", "zh_TW.UTF-8", "zh_CN.UTF-8", 437},
        {"empty LC_ALL is skipped", nullptr, "", "zh_TW.UTF-8", "en_US", 950},
        {"override", "950", "zh_CN.UTF-8", nullptr, nullptr, 950},
        {"override with any number", "1252", nullptr, nullptr, "zh_CN.UTF-8", 1252},
        {"override that is no number", "big5", nullptr, nullptr, "zh_CN.UTF-8", 936},
        {"override with trailing junk", "950x", nullptr, nullptr, nullptr, 437},
        {"empty override", "", nullptr, nullptr, "zh_HK", 950},
    };
    // The cases show the rules. A wholly numeric CORVANE_CODEPAGE wins. An empty or non-numeric
    // override is ignored, and "950x" counts as non-numeric. Then the first non-empty of LC_ALL,
    // LC_CTYPE and LANG is used. Only the language and an exact two-letter territory count:
    // "zh_SG.GBK" gives 936, "zh_HK.UTF-8" gives 950, and "zh_CNX" falls back to 437.
    for (const auto& c : cases) {
        const auto forced = setEnv("CORVANE_CODEPAGE", c.forced);
        const auto lcAll = setEnv("LC_ALL", c.lcAll);
        const auto lcCtype = setEnv("LC_CTYPE", c.lcCtype);
        const auto lang = setEnv("LANG", c.lang);
        EXPECT_EQ(platform::systemCodePage(), c.expected) << c.desc;
    }
}

TEST(SystemInfo, DateSeparatorFromTheLocaleDateFormat)
{
    // The machine may have no locales but C; the ones needed are compiled into a
    // private folder that glibc searches through LOCPATH.
    TempDir locales;
    struct {
        const char* source;
        const char* charmap;
        const char* name;
    } builds[] = {
        {"de_DE", "ISO-8859-1", "de_DE.ISO-8859-1"}, // %d.%m.%Y
        {"nl_NL", "ISO-8859-1", "nl_NL.ISO-8859-1"}, // %d-%m-%y
        {"en_US", "ISO-8859-1", "en_US.ISO-8859-1"}, // %m/%d/%Y
        {"zh_CN", "UTF-8", "zh_CN.UTF-8"},           // %Y年%m月%d日
    };
    for (const auto& b : builds) {
        // -c makes localedef write its output despite warnings. The output folder is quoted, and
        // the command's own result is ignored. The check that follows, for LC_TIME, decides.
        const std::string command = std::string("localedef -c -i ") + b.source + " -f " + b.charmap + " '"
            + (locales.path() / b.name).string() + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
        if (!std::filesystem::exists(locales.path() / b.name / "LC_TIME"))
            GTEST_SKIP() << "localedef cannot build " << b.name << " (package locales missing?)";
    }
    // LOCPATH is set only after every locale has been built, and it stays set for all the cases
    // below.
    ScopedEnv locpath("LOCPATH", locales.path().string());

    struct {
        const char* desc;
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        char expected;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, '/'},
        {"C", nullptr, nullptr, "C", '/'},
        {"German", nullptr, nullptr, "de_DE.ISO-8859-1", '.'},
        {"Dutch", nullptr, nullptr, "nl_NL.ISO-8859-1", '-'},
        {"American", nullptr, nullptr, "en_US.ISO-8859-1", '/'},
        {"Chinese characters are no separator", nullptr, nullptr, "zh_CN.UTF-8", '/'},
        {"locale that does not exist", nullptr, nullptr, "xx_YY.UTF-8", '/'},
        {"LC_TIME before LANG", nullptr, "de_DE.ISO-8859-1", "nl_NL.ISO-8859-1", '.'},
        {"LC_ALL before LC_TIME", "nl_NL.ISO-8859-1", "de_DE.ISO-8859-1", "en_US.ISO-8859-1", '-'},
        {"empty LC_ALL is skipped", "", "de_DE.ISO-8859-1", nullptr, '.'},
    };
    // The separator comes from LC_ALL, then LC_TIME, then LANG, skipping empty values. It is '/'
    // for the C locale, for a locale that cannot be loaded, and for a date format whose separators
    // are not single ASCII characters.
    for (const auto& c : cases) {
        const auto lcAll = setEnv("LC_ALL", c.lcAll);
        const auto lcTime = setEnv("LC_TIME", c.lcTime);
        const auto lang = setEnv("LANG", c.lang);
        EXPECT_EQ(platform::dateSeparator(), c.expected) << c.desc;
    }
}

TEST(SystemInfo, Folders)
{
    struct {
        const char* desc;
        const char* tmpdir;
        std::string expected;
    } cases[] = {
        {"TMPDIR", "/var/tmp/x", "/var/tmp/x/"},
        {"TMPDIR with separator", "/var/tmp/x/", "/var/tmp/x/"},
        {"empty TMPDIR", "", "/tmp/"},
        {"no TMPDIR", nullptr, "/tmp/"},
    };
    // A trailing '/' is added only when the variable lacks one. An empty or unset TMPDIR gives
    // "/tmp/".
    for (const auto& c : cases) {
        const auto tmpdir = setEnv("TMPDIR", c.tmpdir);
        EXPECT_EQ(platform::tempFolder(), c.expected) << c.desc;
    }

    // /proc/self/exe names the running program's file whatever name started it, and it serves as
    // the reference for both checks below.
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::runningProgramFolder(), program.parent_path().string() + "/");
    // The test program itself, whatever name it was started by.
    EXPECT_EQ(platform::moduleFilePath(reinterpret_cast<const void*>(&localFunction)), program.string());
    // gnu_get_libc_version is defined in libc, so its address must map to an absolute path of a
    // libc.so file.
    const std::string libc = platform::moduleFilePath(reinterpret_cast<const void*>(&gnu_get_libc_version));
    EXPECT_TRUE(std::filesystem::path(libc).is_absolute()) << libc;
    EXPECT_NE(libc.find("libc.so"), std::string::npos) << libc;
    // A null address belongs to no module and gives an empty string.
    EXPECT_EQ(platform::moduleFilePath(nullptr), "");
}

TEST(SystemInfo, MachineAndUser)
{
    char host[256] = {};
    // One byte is held back so the buffer, zeroed at the start, still ends in a zero if the name
    // is cut short.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(platform::computerName(), host);
    EXPECT_FALSE(platform::loginName().empty());
}
