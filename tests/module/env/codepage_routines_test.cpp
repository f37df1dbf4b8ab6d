/*
 * Checks conversion between byte strings in a given code page and UTF-16 text, and the Variant
 * walkers built on it. The conversion tables fix the system code page through CORVANE_CODEPAGE, so
 * the cases that fall back to it have a known result. WidenVariant and NarrowVariant are checked
 * as inverses over nested arrays. The failure tests create a fresh TempInstallation for each case
 * and read the Alert_libstrs_ log files it collects.
 */
#include "support/temp_installation.h"
#include "module/env/codepage_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace corvane::module {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::TempInstallation;

// "中文" in GBK and in Big5; "é" in code page 437
const std::string GbkChinese = "\xD6\xD0\xCE\xC4";
const std::string Big5Chinese = "\xA4\xA4\xA4\xE5";

// Joins the text of every file in the installation's client Log folder whose name starts with
// Alert_libstrs_, so a test sees every logged failure however the log is split into files. The
// result is empty when no such file exists.
std::string libstrsLog(const TempInstallation& install)
{
    std::string text;
    for (const auto& file : TempInstallation::filesStartingWith(install.clientFolder() + "Log", "Alert_libstrs_"))
        text += TempDir::read(file);
    return text;
}

TEST(CodePageRoutinesTest, AnsiToWide)
{
    // The system code page is 437 here, so the two fallback cases below decode their byte with
    // code page 437.
    const ScopedEnv systemCodePage("CORVANE_CODEPAGE", "437");
    struct {
        const char* desc;
        std::string bytes;
        int codePage;
        std::u16string want;
    } cases[] = {
        {"GBK", GbkChinese, 936, u"中文"},
        {"Big5", Big5Chinese, 950, u"中文"},
        {"code page 437", "caf\x82", 437, u"café"},
        {"UTF-8", "中文", 65001, u"中文"},
        {"empty", "", 936, u""},
        {"bytes invalid in GBK fall back to the system code page", "\x82", 936, u"é"},
        {"unsupported code page falls back to the system code page", "\x82", 1234, u"é"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiToWide(c.bytes, c.codePage), c.want) << c.desc;
}

TEST(CodePageRoutinesTest, WideToAnsi)
{
    // The system code page is 936 here, so the unsupported code page 1234 produces the same bytes
    // as the GBK case.
    const ScopedEnv systemCodePage("CORVANE_CODEPAGE", "936");
    struct {
        const char* desc;
        std::u16string text;
        int codePage;
        std::string want;
    } cases[] = {
        {"GBK", u"中文", 936, GbkChinese},
        {"Big5", u"中文", 950, Big5Chinese},
        {"code page 437", u"café", 437, "caf\x82"},
        {"unmappable becomes ?", u"中", 437, "?"},
        {"unsupported code page gives the system code page", u"中文", 1234, GbkChinese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToAnsi(c.text, c.codePage), c.want) << c.desc;
}

TEST(CodePageRoutinesTest, WidenVariantWalksArraysByTheirShape)
{
    // In the expected value only the plain narrow string stored directly in this table is widened.
    // The nested array at (1,1) keeps its narrow text, and the three-dimensional cube is left
    // untouched, so the walk follows each array's shape rather than every value it can reach.
    Variant table = Variant::array({{0, 1}, {1, 2}});
    table.at(0, 1) = Variant("甲");
    table.at(0, 2) = Variant(3);
    table.at(1, 1) = Variant::arrayOf({Variant("nested in a table")});
    table.at(1, 2) = Variant(u"wide");
    Variant cube = Variant::array({{0, 0}, {0, 0}, {0, 0}});
    cube.at(std::array<std::int32_t, 3>{0, 0, 0}) = Variant("left");

    // The lower bound is 1, so input.at(1) is the first element, "条件", which the loop below checks
    // is unchanged.
    const Variant input = Variant::arrayOf({
        Variant("条件"),
        Variant(42),
        Variant::arrayOf({Variant("a"), Variant::arrayOf({Variant("deep")}, 1), Variant::null()}),
        Variant(u"already wide"),
        table,
        cube,
        Variant::dateTime(45000),
    }, 1);

    Variant wantTable = table;
    wantTable.at(0, 1) = Variant(u"甲");
    const Variant want = Variant::arrayOf({
        Variant(u"条件"),
        Variant(42),
        Variant::arrayOf({Variant(u"a"), Variant::arrayOf({Variant(u"deep")}, 1), Variant::null()}),
        Variant(u"already wide"),
        wantTable,
        cube,
        Variant::dateTime(45000),
    }, 1);

    // Every code page gives the same expected value, so for these values the widened result does
    // not depend on the code page passed.
    for (const int codePage : {936, 950, 437, 65001}) {
        const Variant wide = WidenVariant(input, codePage);
        EXPECT_EQ(wide, want) << codePage;
        EXPECT_EQ(input.at(1), Variant("条件")) << "the input is a value, not changed";
    }
}

TEST(CodePageRoutinesTest, NarrowingUndoesWidening)
{
    const Variant input = Variant::arrayOf({
        Variant("编号"),
        Variant::arrayOf({Variant("\x04"), Variant("B001"), Variant("B999")}),
        Variant(1.5),
    });
    const Variant wide = WidenVariant(input, 936);
    EXPECT_EQ(wide.at(0), Variant(u"编号"));
    // Narrowing the widened array with the same code page gives back a value equal to the original
    // input, numbers and nested array included.
    EXPECT_EQ(NarrowVariant(wide, 936), input);

    EXPECT_EQ(WidenVariant(Variant("单"), 950), Variant(u"单"));
    EXPECT_EQ(NarrowVariant(Variant(u"单"), 950), Variant("单"));
    EXPECT_EQ(NarrowVariant(Variant("narrow stays"), 936), Variant("narrow stays"));
    EXPECT_EQ(WidenVariant(Variant(), 936), Variant());
    // An empty value and a null value pass through unchanged, even with an unsupported code page.
    EXPECT_EQ(WidenVariant(Variant::null(), 1234), Variant::null());
}

TEST(CodePageRoutinesTest, FailuresLogAndReturnTheValueUnchanged)
{
    // wantLog is a fragment that the log must contain. Widening and narrowing log under different
    // LINE tags, and the not-UTF-8 and lone-surrogate cases check only that tag.
    struct {
        const char* desc;
        bool widen;
        Variant value;
        int codePage;
        const char* wantLog;
    } cases[] = {
        {"widen, unsupported code page", true, Variant::arrayOf({Variant(1), Variant("x")}), 1234,
         "] LINE[115] code page 1234 is not supported\r\n"},
        {"widen, text that is not UTF-8", true, Variant::arrayOf({Variant("ok"), Variant(std::string("\xFF\xFE"))}), 936,
         "] LINE[115] "},
        {"narrow, unsupported code page", false, Variant(u"x"), 1252, "] LINE[2735] code page 1252 is not supported\r\n"},
        {"narrow, lone surrogate", false, Variant::arrayOf({Variant(std::u16string(1, char16_t(0xD800)))}), 936,
         "] LINE[2735] "},
    };
    for (const auto& c : cases) {
        // A new installation for each case means each log read sees only that case's failure.
        const TempInstallation install;
        const Variant result = c.widen ? WidenVariant(c.value, c.codePage) : NarrowVariant(c.value, c.codePage);
        // On failure the whole value comes back as it was passed, including elements such as "ok"
        // that would convert on their own.
        EXPECT_EQ(result, c.value) << c.desc;
        EXPECT_NE(libstrsLog(install).find(c.wantLog), std::string::npos) << c.desc << ": " << libstrsLog(install);
    }
}

// An unsupported code page is only a failure when there is text to convert: an array holding only
// numbers comes back equal and nothing is logged.
TEST(CodePageRoutinesTest, UnsupportedCodePageWithoutTextsIsNoFailure)
{
    const TempInstallation install;
    const Variant numbers = Variant::arrayOf({Variant(1), Variant(2.5)});
    EXPECT_EQ(WidenVariant(numbers, 1234), numbers);
    EXPECT_EQ(libstrsLog(install), "");
}

} // namespace
} // namespace corvane::module
