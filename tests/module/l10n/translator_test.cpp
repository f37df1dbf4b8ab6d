/*
 * Checks the converter between simplified and traditional text. Each word pair must convert both
 * ways, and text already in the target form must come back unchanged. Creating the converter must
 * report, by the message it throws, whether its library or the function inside it could not be
 * found. The library is looked up in the folder named by an environment variable.
 */
#include "module/l10n/translator.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using corvane::module::TranslatorError;
using corvane::module::TTranslator;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

// Constructs a converter only to see whether construction throws. It returns the thrown message,
// or "no error" when construction succeeds, so a failing comparison still prints a readable value.
std::string errorOfCreating()
{
    try {
        TTranslator translator;
    } catch (const TranslatorError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(TTranslator, ConvertsWordsBothWaysAndLeavesConvertedTextAlone)
{
    // The converter finds its library through this variable, so it is set before the constructor
    // runs and restored when the guard goes out of scope.
    ScopedEnv path("CORVANE_LIBRARY_PATH", RUNTIME_DIR);
    const TTranslator translator;
    // Each pair converts one way into the other; a word whose characters have several
    // counterparts is converted as a word, not character by character.
    struct {
        const char* desc;
        const char* gb;
        const char* big5;
    } cases[] = {
        {"a report title", "金融机构列表", "金融機構列表"},
        {"ASCII passes", "BANKLIST 870716-0.00.01", "BANKLIST 870716-0.00.01"},
        {"mixed text", "银行 Bank 代码:001", "銀行 Bank 代碼:001"},
        {"empty", "", ""},
        {"后 of an empress stays", "皇后", "皇后"},
        {"后 meaning after", "以后", "以後"},
        {"里 of a distance stays", "公里", "公里"},
        {"里 meaning inside", "这里", "這裏"},
        {"乾 of a reign name stays", "乾隆", "乾隆"},
        {"干 meaning dry", "干净", "乾淨"},
        {"发 of hair", "头发", "頭髮"},
        {"发 of sending", "发送", "發送"},
        {"面 of flour", "面粉", "麪粉"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translator.GBtoBIG5(c.gb), c.big5) << c.desc;
        EXPECT_EQ(translator.BIG5toGB(c.big5), c.gb) << c.desc;
        // Feeding each side to the converter for its own form must be a no-op: "以後" through
        // GBtoBIG5 stays "以後".
        EXPECT_EQ(translator.GBtoBIG5(c.big5), c.big5) << c.desc << ": already traditional";
        EXPECT_EQ(translator.BIG5toGB(c.gb), c.gb) << c.desc << ": already simplified";
    }
}

TEST(TTranslator, ReportsAMissingLibraryOrFunction)
{
    TempDir empty;
    {
        // An empty folder has no library at all, so creation fails at loading, before any function
        // lookup.
        ScopedEnv path("CORVANE_LIBRARY_PATH", empty.folder());
        EXPECT_EQ(errorOfCreating(), "Load Library Kwlanguage.dll Error!");
    }
    // The library here loads, but the function the converter needs cannot be found in it.
    ScopedEnv path("CORVANE_LIBRARY_PATH", FAKE_TRANSLATOR_DIR);
    EXPECT_EQ(errorOfCreating(), "Get Library Procedure Address Error!");
}
