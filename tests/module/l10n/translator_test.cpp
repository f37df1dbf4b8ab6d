#include "module/l10n/translator.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using corvane::module::TranslatorError;
using corvane::module::TTranslator;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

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

TEST(TTranslator, ConvertsCharacterByCharacterBothWays)
{
    ScopedEnv path("CORVANE_LIBRARY_PATH", RUNTIME_DIR);
    const TTranslator translator;
    struct {
        const char* desc;
        const char* gb;
        const char* big5;
    } cases[] = {
        {"a report title", "金融机构列表", "金融機構列表"},
        {"ASCII passes", "BANKLIST 870716-0.00.01", "BANKLIST 870716-0.00.01"},
        {"mixed text", "银行 Bank 代码:001", "銀行 Bank 代碼:001"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translator.GBtoBIG5(c.gb), c.big5) << c.desc;
        EXPECT_EQ(translator.BIG5toGB(c.big5), c.gb) << c.desc;
    }
    EXPECT_EQ(translator.GBtoBIG5("銀行"), "銀行") << "a text already traditional stays";
    EXPECT_EQ(translator.BIG5toGB("银行"), "银行") << "a text already simplified stays";
}

TEST(TTranslator, ReportsAMissingLibraryOrFunction)
{
    TempDir empty;
    {
        ScopedEnv path("CORVANE_LIBRARY_PATH", empty.folder());
        EXPECT_EQ(errorOfCreating(), "Load Library Kwlanguage.dll Error!");
    }
    ScopedEnv path("CORVANE_LIBRARY_PATH", FAKE_TRANSLATOR_DIR);
    EXPECT_EQ(errorOfCreating(), "Get Library Procedure Address Error!");
}
