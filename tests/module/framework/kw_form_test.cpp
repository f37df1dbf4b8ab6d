/*
 * Exercises TKWForm, the base of the module's forms, through a test chain TKWForm, TfrmBaseGene,
 * TfrmKwTest. The fixture registers that form's text resource around each test. Its create() adds
 * list columns and a row after creation, as the module does at run time. The tests cover defaults
 * at creation, font and IME preparation per interface code page, disabled glyphs for single-glyph
 * buttons, one-time text conversion, translation through a language file for each class of the
 * chain when shown, error reporting, local text lookup, and failure without the translator
 * library.
 */
#include "module/l10n/l10n_fixture.h"

#include "module/framework/disabled_glyph.h"
#include "module/framework/kw_form.h"
#include "module/l10n/translator.h"
#include "toolkit/bit_btn.h"
#include "toolkit/button.h"
#include "toolkit/color.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form_loader.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/menu.h"
#include "toolkit/speed_button.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <vector>

using namespace corvane;
using namespace corvane::toolkit;
using corvane::module::TKWForm;

namespace {

// Prefixes the XML declaration that the language files written by the tests carry.
std::string lng(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

// A condition form's chain, as the module's forms have it: TKWForm, TfrmBaseGene, the form.
class TfrmBaseGene : public TKWForm {
public:
    using TKWForm::TKWForm;
    // Adds no fields. Its class name alone puts a level in the chain, so showing the form also
    // looks for TfrmBaseGene.Lng between the other two files.
    static const PropertyTable& properties()
    {
        static const PropertyTable table = PropertyTable::derive("TfrmBaseGene", TKWForm::properties());
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
};

class TfrmKwTest : public TfrmBaseGene {
public:
    using TfrmBaseGene::TfrmBaseGene;
    static const PropertyTable& properties()
    {
        // Each field name matches an object in testResource. The tests dereference these pointers
        // straight after creation, so renaming an object there breaks them.
        static const PropertyTable table = PropertyTable::derive("TfrmKwTest", TfrmBaseGene::properties())
                                               .field("lblKind", &TfrmKwTest::lblKind)
                                               .field("edCode", &TfrmKwTest::edCode)
                                               .field("cboKind", &TfrmKwTest::cboKind)
                                               .field("btnOk", &TfrmKwTest::btnOk)
                                               .field("btnQuery", &TfrmKwTest::btnQuery)
                                               .field("btnLookup", &TfrmKwTest::btnLookup)
                                               .field("lstCondition", &TfrmKwTest::lstCondition)
                                               .field("pmList", &TfrmKwTest::pmList);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }

    Label* lblKind = nullptr;
    Edit* edCode = nullptr;
    ComboBox* cboKind = nullptr;
    Button* btnOk = nullptr;
    BitBtn* btnQuery = nullptr;
    SpeedButton* btnLookup = nullptr;
    ListView* lstCondition = nullptr;
    PopupMenu* pmList = nullptr;
};

// The designed form. The combo box and edit carry an ImeName that creation is expected to clear.
// ItemIndex 1 is expected to survive when a language file replaces the items.
const char* const testResource = R"(inherited frmKwTest: TfrmKwTest
  Caption = '金融机构列表'
  Width = 420
  Height = 260
  object lblKind: TLabel
    Left = 12
    Top = 14
    Caption = '机构类别'
    Hint = '选择机构的类别'
  end
  object cboKind: TComboBox
    Left = 100
    Top = 10
    Width = 180
    Style = csDropDownList
    Items.Strings = (
      '银行'
      '信用合作社'
      '邮政储蓄')
    ItemIndex = 1
    ImeName = '中文 (简体) - 微软拼音'
  end
  object edCode: TEdit
    Left = 100
    Top = 40
    Width = 180
    Text = '001'
    ImeName = '中文 (简体) - 微软拼音'
  end
  object btnLookup: TSpeedButton
    Left = 284
    Top = 40
    Width = 24
    Height = 24
  end
  object lstCondition: TListView
    Left = 12
    Top = 72
    Width = 396
    Height = 120
    ViewStyle = vsReport
    PopupMenu = pmList
  end
  object btnQuery: TBitBtn
    Left = 212
    Top = 204
    Width = 96
    Height = 28
    Caption = '查询'
    Hint = '直接查询报表'
  end
  object btnOk: TButton
    Left = 312
    Top = 204
    Width = 96
    Height = 28
    Caption = '确定'
    Hint = '执行报表'
  end
  object pmList: TPopupMenu
    object miDelete: TMenuItem
      Caption = '删除方案'
    end
  end
end
)";

// A glyph of 3 x 3 on a fuchsia ground: a dark pixel, a light edge pixel, a light pixel
// with no transparent neighbour, and the ground.
const QRgb Ground = qRgb(255, 0, 255);

// Width comes from the first row, so rows must be non-empty and of equal length. Each entry is
// written as one pixel.
QImage glyphOf(const std::vector<std::vector<QRgb>>& rows)
{
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[std::size_t(y)][std::size_t(x)]);
    return image;
}

// A 10 x 10 square covers x and y from 3 to 12 on a 16 x 16 ground. A pixel is dark when (x + y) %
// 3 == 0, otherwise light. For example, (3,3) is dark, and so is (12,12), whose highlight lands at
// (13,13) outside the square.
QImage testGlyph()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Ground);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(0, 0, 128) : qRgb(250, 250, 250));
    return image;
}

class KwFormTest : public test::LocalisationTest {
protected:
    // The resource is registered after the base setup and removed before the base teardown, so
    // each test sees it only while it runs.
    void SetUp() override
    {
        LocalisationTest::SetUp();
        FormResources::registerText("TfrmKwTest", testResource, "TfrmKwTest.fmr");
    }
    void TearDown() override
    {
        FormResources::unregister("TfrmKwTest");
        LocalisationTest::TearDown();
    }
    // The list view has no columns or rows in the resource. They are added here so the tests have
    // list texts to translate and convert.
    TfrmKwTest* create()
    {
        auto* form = Form::create<TfrmKwTest>();
        form->lstCondition->columns().addColumn()->setCaption("方案名称");
        form->lstCondition->columns().addColumn()->setCaption("创建时间");
        ListItem* row = form->lstCondition->items().add();
        row->setCaption("银行方案");
        row->subItems().add("二〇二四年");
        return form;
    }
};

} // namespace

TEST(DisabledGlyph, MarksDarkPixelsAndLightEdges)
{
    // Results are compared without their alpha byte, through the 0xFFFFFF mask below.
    const QRgb dark = qRgb(10, 10, 10), light = qRgb(250, 250, 250), t = Ground;
    const module::GlyphColors colors{qRgb(192, 192, 192), qRgb(255, 255, 255), qRgb(128, 128, 128)};
    struct {
        const char* desc;
        std::vector<std::vector<QRgb>> glyph;
        std::vector<std::vector<QRgb>> expected;
    } cases[] = {
        {"the transparent colour is never marked",
         {{t, t, t}, {t, t, t}, {t, t, t}},
         {{colors.face, colors.face, colors.face}, {colors.face, colors.face, colors.face},
          {colors.face, colors.face, colors.face}}},
        {"a dark pixel is marked; its highlight falls one down and right",
         {{t, t, t}, {t, dark, t}, {t, t, t}},
         {{colors.face, colors.face, colors.face}, {colors.face, colors.shadow, colors.face},
          {colors.face, colors.face, colors.highlight}}},
        {"a light pixel surrounded by non-transparent ones is not marked",
         {{dark, dark, dark}, {dark, light, dark}, {dark, dark, dark}},
         {{colors.shadow, colors.shadow, colors.shadow}, {colors.shadow, colors.highlight, colors.shadow},
          {colors.shadow, colors.shadow, colors.shadow}}},
        {"a light pixel with a transparent neighbour is marked",
         {{light, light, t}, {light, light, light}, {light, light, light}},
         {{colors.face, colors.shadow, colors.face}, {colors.face, colors.face, colors.shadow},
          {colors.face, colors.face, colors.face}}},
        {"a light pixel on the edge next to a transparent one is marked",
         {{t, light, light}, {light, light, light}, {light, light, light}},
         {{colors.face, colors.shadow, colors.face}, {colors.shadow, colors.face, colors.highlight},
          {colors.face, colors.highlight, colors.face}}},
    };
    for (const auto& c : cases) {
        const QImage result = module::MakeDisabledGlyph(glyphOf(c.glyph), t, colors);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(result.pixel(x, y) & 0xFFFFFF, c.expected[std::size_t(y)][std::size_t(x)] & 0xFFFFFF)
                    << c.desc << " at " << x << "," << y;
    }
}

TEST_F(KwFormTest, CreatedWithTheDefaultsOfEveryModuleForm)
{
    // Uses the bare base class, so these are the defaults every module form starts from before its
    // own resource applies.
    auto* form = Form::create<TKWForm>();
    EXPECT_EQ(form->className(), "TKWForm");
    EXPECT_EQ(form->width(), 400);
    EXPECT_EQ(form->height(), 191);
    EXPECT_EQ(form->font().name(), "宋体");
    EXPECT_EQ(form->font().height(), -13);
    EXPECT_TRUE(form->keyPreview());
    EXPECT_EQ(form->position(), FormPosition::ScreenCenter);
    EXPECT_FALSE(form->scaled());
    EXPECT_TRUE(form->showHint());
    EXPECT_FALSE(form->TextsConverted());
    EXPECT_TRUE(form->TranslateOnShow());
    EXPECT_EQ(form->findComponent("KwConverter"), form->KwConverter());
    EXPECT_EQ(form->findComponent("LangController"), form->LangController());
    form->free();
}

TEST_F(KwFormTest, PreparesItsComponentsAtCreation)
{
    struct {
        const char* desc;
        const char* codePage;
        const char* fontName;
        int charset;
    } cases[] = {
        {"an English interface shows Tahoma", "437", "Tahoma", 134},
        {"a Chinese interface keeps the designed font (the form's)", "936", "宋体", Font::DefaultCharset},
    };
    for (const auto& c : cases) {
        // The code page is set before creation because the font and charset are chosen while the
        // form is being created. Under 437 they become Tahoma with charset 134. Under 936 the
        // designed font and the default charset stay.
        useCodePages(c.codePage, c.codePage);
        auto* form = create();
        for (Control* control : std::initializer_list<Control*>{form->lblKind, form->cboKind, form->btnOk}) {
            EXPECT_EQ(control->font().name(), c.fontName) << c.desc << ": " << control->name();
            EXPECT_EQ(control->font().charset(), c.charset) << c.desc << ": " << control->name();
        }
        // The ImeName of the resource is cleared under both code pages.
        EXPECT_EQ(form->cboKind->imeName(), "") << c.desc;
        EXPECT_EQ(form->edCode->imeName(), "") << c.desc;
        form->free();
    }
}

TEST_F(KwFormTest, GivesSingleGlyphButtonsADisabledGlyph)
{
    BitBtn two;
    // A 32-wide strip that already declares two glyphs must come back untouched, still 32 wide.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Ground);
    two.glyph().setImage(strip);
    two.setNumGlyphs(2);
    EXPECT_FALSE(module::CompleteButtonGlyph(two)) << "two glyphs are left alone";
    EXPECT_EQ(two.glyph().width(), 32);

    BitBtn one;
    one.glyph().setImage(testGlyph());
    // A lone 16 x 16 glyph is widened to 32 and NumGlyphs becomes 2. The right half must equal
    // MakeDisabledGlyph with the button colours.
    ASSERT_TRUE(module::CompleteButtonGlyph(one));
    EXPECT_EQ(one.numGlyphs(), 2);
    const QImage widened = one.glyph().image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(widened.width(), 32);
    const QImage expected = module::MakeDisabledGlyph(testGlyph(), Ground, module::buttonGlyphColors());
    EXPECT_EQ(widened.copy(0, 0, 16, 16), testGlyph());
    EXPECT_EQ(widened.copy(16, 0, 16, 16), expected);
    EXPECT_EQ(widened.pixel(16, 0), toQColor(Colors::BtnFace).rgb()) << "the right half is grey, not transparent";
    // Pixel (3,3) of the square is dark, so it shows as shadow at x 19. The dark (12,12) puts its
    // highlight at (13,13), checked here at x 29.
    EXPECT_EQ(widened.pixel(16 + 3, 3), toQColor(Colors::BtnShadow).rgb()) << "the shape in the shadow colour";
    EXPECT_EQ(widened.pixel(16 + 13, 13), toQColor(Colors::BtnHighlight).rgb()) << "its highlight down and right";
    // Once NumGlyphs is 2, a second call leaves the button as it is and returns false.
    EXPECT_FALSE(module::CompleteButtonGlyph(one)) << "a second completion changes nothing";

    BitBtn empty;
    EXPECT_FALSE(module::CompleteButtonGlyph(empty)) << "no glyph, nothing to complete";
}

TEST_F(KwFormTest, CompletesGlyphsOfTheFormsButtonsAtCreation)
{
    // A descendant whose creation sees buttons with glyphs loaded from its resource.
    class TfrmGlyphs : public TKWForm {
    public:
        using TKWForm::TKWForm;
        static const PropertyTable& properties()
        {
            static const PropertyTable table = PropertyTable::derive("TfrmGlyphs", TKWForm::properties());
            return table;
        }
        const PropertyTable& propertyTable() const override { return properties(); }
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        testGlyph().save(&buffer, "PNG");
    }
    // The resource writes binary data as upper-case hex inside braces, here the PNG bytes of
    // testGlyph.
    const std::string glyph = "{" + png.toHex().toUpper().toStdString() + "}";
    FormResources::registerText("TfrmGlyphs",
                                "inherited frmGlyphs: TfrmGlyphs\n"
                                "  object btnQuery: TBitBtn\n    Glyph = " + glyph + "\n  end\n"
                                "  object btnLookup: TSpeedButton\n    Glyph = " + glyph + "\n  end\n"
                                "  object btnTwo: TSpeedButton\n    Glyph = " + glyph + "\n    NumGlyphs = 2\n  end\n"
                                "end\n",
                                "TfrmGlyphs.fmr");
    auto* form = Form::create<TfrmGlyphs>();
    EXPECT_EQ(form->findComponent<BitBtn>("btnQuery")->numGlyphs(), 2);
    EXPECT_EQ(form->findComponent<BitBtn>("btnQuery")->glyph().width(), 32);
    EXPECT_EQ(form->findComponent<SpeedButton>("btnLookup")->numGlyphs(), 2);
    // btnTwo declares NumGlyphs = 2 on a single 16-wide image, so creation leaves it at width 16.
    EXPECT_EQ(form->findComponent<SpeedButton>("btnTwo")->glyph().width(), 16);
    form->free();
    FormResources::unregister("TfrmGlyphs");
}

TEST_F(KwFormTest, ConvertsItsTextsOnce)
{
    // Code page 950 makes ConvertTexts turn the simplified captions into traditional characters.
    useCodePages("950");
    auto* form = create();
    form->ConvertTexts();
    EXPECT_TRUE(form->TextsConverted());
    EXPECT_EQ(form->lblKind->caption(), "機構類別");
    EXPECT_TRUE(form->pmList->ownerDraw());
    // These values are changed between the calls. Their surviving the second ConvertTexts shows it
    // did no work once TextsConverted is set.
    form->pmList->setOwnerDraw(false);
    form->cboKind->setStyle(ComboBoxStyle::DropDown);
    form->ConvertTexts();
    EXPECT_FALSE(form->pmList->ownerDraw()) << "the second call converts nothing";
    EXPECT_EQ(form->cboKind->style(), ComboBoxStyle::DropDown);
    form->free();
}

TEST_F(KwFormTest, TranslatesItsClassChainWhenShown)
{
    useCodePages("437", "437");
    std::vector<std::string> opened;
    // One file for each class of the chain. The expected captions show the form's own file,
    // TfrmKwTest.Lng, deciding the form caption over the two earlier ones.
    writeLanguageFile("ENG", "TKWForm.Lng", lng(R"(<f Caption="from TKWForm"><btnOk Caption="OK"/></f>)"));
    writeLanguageFile("ENG", "TfrmBaseGene.Lng", lng(R"(<f Caption="from TfrmBaseGene"><lblKind Caption="Kind"/></f>)"));
    writeLanguageFile("ENG", "TfrmKwTest.Lng",
                      lng(R"(<f Caption="Financial institutions"><cboKind Items_0="Bank"/></f>)"));
    auto* form = create();
    // The hook is attached after creation, so only the files opened from here on are recorded.
    form->LangController()->AfterOpen = [&](Component& c) {
        opened.push_back(static_cast<module::TKwLangController&>(c).LangPackageName());
    };
    form->show();
    EXPECT_EQ(opened, (std::vector<std::string>{"TKWForm", "TfrmBaseGene", "TfrmKwTest"}));
    EXPECT_EQ(form->caption(), "Financial institutions");
    EXPECT_EQ(form->btnOk->caption(), "OK");
    EXPECT_EQ(form->lblKind->caption(), "Kind");
    EXPECT_EQ(form->cboKind->items()[0], "Bank");
    // Replacing the items through Items_0 keeps the designed ItemIndex of 1.
    EXPECT_EQ(form->cboKind->itemIndex(), 1);
    form->free();

    // With the middle file gone, ApplyDerivedLanguage skips TKWForm and the missing TfrmBaseGene
    // file, and opens only TfrmKwTest.
    std::filesystem::remove(installation.clientFolder() + "MultiLanguage/ENG/TfrmBaseGene.Lng");
    opened.clear();
    form = create();
    form->LangController()->AfterOpen = [&](Component& c) {
        opened.push_back(static_cast<module::TKwLangController&>(c).LangPackageName());
    };
    form->ApplyDerivedLanguage(*form, true);
    EXPECT_EQ(opened, (std::vector<std::string>{"TfrmKwTest"})) << "TKWForm is left out, a missing file skipped";
    opened.clear();
    // With false, the language file already open for the form's own class is read again, so
    // AfterOpen records nothing.
    form->ApplyLanguage(*form, false);
    EXPECT_EQ(opened, (std::vector<std::string>{})) << "the open file of the own class is read again";
    form->free();
}

TEST_F(KwFormTest, ABrokenLanguageFileIsReportedAndTheFormStillShows)
{
    // No code page is set, so the file is placed in the CHS folder. The expected error dialog
    // shows that showing reads it.
    writeLanguageFile("CHS", "TfrmKwTest.Lng", "<f><unclosed></f>");
    auto* form = create();
    // show catches the parse failure: the form becomes visible and exactly one error box names the
    // file. Calling ApplyLanguage directly lets LanguageControllerError through.
    form->show();
    EXPECT_TRUE(form->visible());
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].kind, MsgDlgType::Error);
    EXPECT_NE(dialogs->boxes()[0].text.find("TfrmKwTest.Lng"), std::string::npos) << dialogs->boxes()[0].text;
    EXPECT_THROW(form->ApplyLanguage(*form, true), module::LanguageControllerError);
    form->free();
}

TEST_F(KwFormTest, LooksUpLocalTexts)
{
    useCodePages("950");
    writeLanguageFile("CHT", "TfrmBaseGene.Lng", lng(R"(<f><m><sDeleteProj Msg="確定刪除?"/></m></f>)"));
    auto* form = create();
    // The arguments are class, key, a flag and a default. A key found in the class's file returns
    // the file's text. A missing key, with either flag, returns the default unchanged.
    EXPECT_EQ(form->GetLocalText("TfrmBaseGene", "sDeleteProj", true, "确实要删除此方案吗？"), "確定刪除?");
    EXPECT_EQ(form->GetLocalText("TfrmBaseGene", "sProjNameEmpty", true, "方案名不可空白!"), "方案名不可空白!");
    EXPECT_EQ(form->GetLocalText("TfrmBaseGene", "sProjNameEmpty", false, "方案名不可空白!"), "方案名不可空白!");
    // TfrmBaseRpt has no language file. With the flag true, the default comes back in traditional
    // characters.
    EXPECT_EQ(form->GetLocalText("TfrmBaseRpt", "sFailedReason", true, "产生报表失败! 原因: "), "產生報表失敗! 原因: ");
    dialogs->answer(ModalResult::Yes);
    EXPECT_EQ(form->ShowMessageBox("確定刪除?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}),
              ModalResult::Yes);
    // The message box takes the form's caption as its title. It is still simplified, since
    // ConvertTexts was not called.
    EXPECT_EQ(dialogs->boxes().back().caption, "金融机构列表");
    form->free();
}

TEST_F(KwFormTest, CreationFailsWithoutTheTranslatorLibrary)
{
    useCodePages("950");
    const test::TempDir empty;
    // The library path points at an empty folder, so creating a form under 950 throws
    // TranslatorError instead of returning a form.
    test::ScopedEnv noLibrary("CORVANE_LIBRARY_PATH", empty.folder());
    EXPECT_THROW(Form::create<TfrmKwTest>(), module::TranslatorError);
}
