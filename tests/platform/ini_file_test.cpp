/*
 * Tests IniFile, which parses INI text from a string with parse or from a path with load. Lookups
 * by section and key ignore case and return std::optional, or a given default; entries keeps a
 * section's keys in file order under their written names, and sections and hasSection report which
 * sections exist. The cases pin down line rules for comments, quotes, blanks, line ends and
 * overlong lines. They show that junk or binary content still loads, while a missing file, a
 * folder or an empty path leaves isLoaded false.
 */
#include "platform/ini_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using corvane::platform::IniFile;
using Entries = std::vector<IniFile::Entry>;

// Of a repeated key only the first value counts, so UICodePage reads 950, not 936; sections()
// lists each section once, spelled as in its first header.
TEST(IniFile, LooksUpNamesWithoutCaseAndKeepsTheFirstOccurrence)
{
    const auto ini = IniFile::parse("[CodePage]\n"
                                    "UICodePage=950\n"
                                    "uicodepage=936\n"
                                    "DBCodePage = 936 \n"
                                    "[Server Information]\n"
                                    "ComputerName=10.0.0.1\n"
                                    "[CODEPAGE]\n"
                                    "Extra=1\n"
                                    "DBCodePage=437\n");
    EXPECT_TRUE(ini.isLoaded());
    EXPECT_EQ(ini.value("codepage", "UICODEPAGE"), "950");
    // "DBCodePage = 936 " gives "936", so blanks around name and value are trimmed.
    EXPECT_EQ(ini.value("CodePage", "DBCodePage"), "936");
    // A repeated section is not read at all, as with the Windows profile functions.
    EXPECT_EQ(ini.value("CodePage", "Extra"), std::nullopt);
    // The third argument is returned only when the key is absent: here the file's value wins,
    // while on the next line ServerPort is missing and "211" comes back.
    EXPECT_EQ(ini.value("server information", "computername", "127.0.0.1"), "10.0.0.1");
    EXPECT_EQ(ini.value("Server Information", "ServerPort", "211"), "211");
    EXPECT_EQ(ini.value("Missing", "Key"), std::nullopt);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"CodePage", "Server Information"}));
}

// ALPHA repeats alpha in other case, so it is dropped and the entry keeps the first spelling;
// backslashes stay as written, with no escape handling. A header with no lines under it still
// makes a section, whose entry list is empty.
TEST(IniFile, KeepsEntriesInFileOrderWithTheirWrittenNames)
{
    const auto ini = IniFile::parse("[WorkDLLPath]\n"
                                    "Zeta=S_PKG\n"
                                    "alpha=\\Other\n"
                                    "Mid=D:\\Pkg\n"
                                    "ALPHA=ignored\n"
                                    "[Empty]\n");
    EXPECT_EQ(ini.entries("workdllpath"), (Entries{{"Zeta", "S_PKG"}, {"alpha", "\\Other"}, {"Mid", "D:\\Pkg"}}));
    EXPECT_TRUE(ini.hasSection("EMPTY"));
    EXPECT_TRUE(ini.entries("Empty").empty());
    EXPECT_FALSE(ini.hasSection("Nothing"));
}

TEST(IniFile, ReadsLinesTheWayWindowsDoes)
{
    struct {
        const char* desc;
        const char* text;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"semicolon inside a value is no comment", "[S]\nk=a ;b\n", "k", "a ;b"},
        {"address list keeps every separator", "[S]\nk=10.0.0.1 ; 10.0.0.2;\n", "k", "10.0.0.1 ; 10.0.0.2;"},
        {"colon belongs to the value", "[S]\nk=D:\\Data\n", "k", "D:\\Data"},
        {"colon is no key separator", "[S]\nk:v\n", "k", std::nullopt},
        {"colon inside a key", "[S]\nC:\\x=1\n", "C:\\x", "1"},
        {"blanks around name and value", "[S]\n  k  =  v w  \n", "k", "v w"},
        {"indented entry is not a continuation", "[S]\na=1\n  k=2\n", "k", "2"},
        {"indented entry leaves the value before it alone", "[S]\nk=1\n  more\n", "k", "1"},
        {"comment line", "[S]\n;k=1\nk=2\n", "k", "2"},
        {"hash comment line", "[S]\n#k=1\n", "k", std::nullopt},
        {"empty value", "[S]\nk=\n", "k", ""},
        {"value with equals signs", "[S]\nk=a=b\n", "k", "a=b"},
        {"double quotes around a value are dropped", "[S]\nk=\"a b\"\n", "k", "a b"},
        {"single quotes around a value are dropped", "[S]\nk='a'\n", "k", "a"},
        {"unmatched quote stays", "[S]\nk=\"a\n", "k", "\"a"},
        {"CRLF line ends", "[S]\r\nk=v\r\n", "k", "v"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "k", "v"},
        {"entry before any section is ignored", "k=0\n[S]\n", "k", std::nullopt},
        {"blanks inside the brackets", "[ S ]\nk=v\n", "k", "v"},
        {"header without closing bracket keeps the section", "[S]\n[T\nk=v\n", "k", "v"},
        {"line without equals sign", "[S]\njunk\nk=v\n", "k", "v"},
        {"no newline at the end", "[S]\nk=v", "k", "v"},
        {"UTF-8 text", "[S]\nk=中文\n", "k", "中文"},
        {"control byte in a value", "[S]\nk=a\x01" "b\n", "k", "a\x01" "b"},
    };
    // Each case parses its text and looks up its key in section "S"; nullopt means the line made
    // no entry. The cases show that only a leading ';' or '#' starts a comment, that only the
    // first '=' separates name from value, that quotes are dropped only when they match at both
    // ends, and that a header without ']' is skipped, so the section before it goes on.
    for (const auto& c : cases)
        EXPECT_EQ(IniFile::parse(c.text).value("S", c.key), c.expected) << c.desc;
}

// An overlong line is cut rather than read in fixed-size pieces, so its remainder never becomes an
// entry and the next line parses as usual; the test only needs the value to be a prefix of more
// than 100 bytes, not a set length.
TEST(IniFile, CutsAnOverlongLineWithoutMakingExtraEntries)
{
    // The tail of the long line would read as "tail=x" if the line were split in chunks.
    const std::string longValue = std::string(400, 'a') + "tail=x";
    const std::string longSection(300, 's');
    const auto ini = IniFile::parse("[S]\nk=" + longValue + "\nnext=1\n[" + longSection + "]\nq=2\n");
    const auto value = ini.value("S", "k");
    ASSERT_TRUE(value);
    EXPECT_GT(value->size(), 100u);
    EXPECT_TRUE(longValue.starts_with(*value));
    EXPECT_EQ(ini.value("S", "tail"), std::nullopt);
    EXPECT_EQ(ini.value("S", "next"), "1");
    // A 300-character section name is still stored whole enough to be found.
    EXPECT_EQ(ini.value(longSection, "q"), "2");
    // Two entries, k and next: none was made from the cut-off tail.
    EXPECT_EQ(ini.entries("S").size(), 2u);
}

// Every file here must load and answer lookups without failing; contents are checked only for the
// huge and NUL files, where the result is defined.
TEST(IniFile, SurvivesJunk)
{
    corvane::test::TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131 + 7) % 256);
    const std::string hugeLine = "[S]\nk=" + std::string(1 << 20, 'x') + "\nafter=1\n";
    // The explicit length keeps the embedded NUL, which a plain C string would end at.
    const std::string withNul = std::string("[S]\nk=a\0b=c\nn=1\n", 17);

    struct {
        const char* desc;
        std::filesystem::path file;
    } cases[] = {
        {"empty file", dir.write("empty.ini", "")},
        {"binary file", dir.write("binary.ini", binary)},
        {"1 MiB line", dir.write("huge.ini", hugeLine)},
        {"NUL byte", dir.write("nul.ini", withNul)},
        {"only brackets and equals signs", dir.write("signs.ini", "[\n]\n=\n[]\n=x\n[=]\n\x01\n;")},
    };
    for (const auto& c : cases) {
        const auto ini = IniFile::load(c.file);
        EXPECT_TRUE(ini.isLoaded()) << c.desc;
        (void)ini.value("S", "k");
        (void)ini.entries("S");
    }
    const auto huge = IniFile::load(dir.path() / "huge.ini");
    // The 1 MiB line is cut like the overlong line above, and the line after it is still read.
    EXPECT_EQ(huge.value("S", "after"), "1");
    const auto nul = IniFile::load(dir.path() / "nul.ini");
    // The NUL ends the line's content: k reads "a", "b=c" after it makes no entry, and the next
    // line parses normally.
    EXPECT_EQ(nul.value("S", "k"), "a");
    EXPECT_EQ(nul.value("S", "b"), std::nullopt);
    EXPECT_EQ(nul.value("S", "n"), "1");
}

// load fails for a missing file, a folder and an empty path; the result has no sections and every
// lookup falls back to its default.
TEST(IniFile, MissingFileIsNotLoaded)
{
    corvane::test::TempDir dir;
    struct {
        const char* desc;
        std::filesystem::path file;
    } cases[] = {
        {"missing file", dir.path() / "none.ini"},
        {"a folder", dir.path()},
        {"empty path", {}},
    };
    for (const auto& c : cases) {
        const auto ini = IniFile::load(c.file);
        EXPECT_FALSE(ini.isLoaded()) << c.desc;
        EXPECT_TRUE(ini.sections().empty()) << c.desc;
        EXPECT_EQ(ini.value("S", "k", "default"), "default") << c.desc;
    }
    // dir.write returns the path it wrote, so the same file is loaded back.
    const auto file = dir.write("CorvaneC.ini", "[CodePage]\nUICodePage=950\n");
    const auto ini = IniFile::load(file);
    EXPECT_TRUE(ini.isLoaded());
    EXPECT_EQ(ini.value("CodePage", "UICodePage"), "950");
}
