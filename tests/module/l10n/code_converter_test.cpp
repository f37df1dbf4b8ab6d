/*
 * Tests TCodeConverter: how the interface, system and database code pages written by useCodePages
 * set the UI and DB kinds and decide whether the translator library is loaded; how values, nested
 * arrays and the four conversion directions behave; which font each kind gets; and how ConvertForm
 * and ShowConvertedMessage treat a form designed in simplified Chinese. Each test sets its code
 * pages before it constructs a converter, because the kinds are fixed at construction.
 */
#include "module/l10n/l10n_fixture.h"

#include "module/l10n/code_converter.h"
#include "module/l10n/code_page_fonts.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/property_table.h"
#include "toolkit/string_grid.h"
#include "toolkit/tab_sheet.h"

#include <gtest/gtest.h>

#include <QFontInfo>

using namespace corvane;
using namespace corvane::toolkit;
using corvane::module::TCodeConverter;
using corvane::module::TranslatorError;

namespace {

class CodeConverterTest : public test::LocalisationTest { };

// Creates a control of type T with the form as its owner, then names it and places it on the form.
template <class T>
T* add(Form* form, const std::string& name)
{
    auto* control = new T(form);
    control->setName(name);
    control->setParent(form);
    return control;
}

// A form designed in simplified Chinese with one of each kind the converter knows.
struct GbForm {
    // Builds one form with a control of each kind the converter handles. dropDown selects item 2
    // and dropDownList has no selection, so the tests can check how each is treated. The list has
    // one row with one sub-item, and the grid sets the text of cell (0,0) and the hint of cell
    // (1,1).
    GbForm()
    {
        form = Form::create<Form>();
        form->setCaption("金融机构列表");
        form->setHint("报表条件");
        label = add<Label>(form, "lblKind");
        label->setCaption("机构类别");
        button = add<Button>(form, "btnOk");
        button->setCaption("确定");
        button->setHint("执行报表");
        edit = add<Edit>(form, "edNote");
        edit->setText("备注文字");
        dropDown = add<ComboBox>(form, "cbo01");
        dropDown->items().assign({"银行", "信用合作社", "邮政储蓄"});
        dropDown->setItemIndex(2);
        dropDownList = add<ComboBox>(form, "cbo02");
        dropDownList->setStyle(ComboBoxStyle::DropDownList);
        dropDownList->items().assign({"国内", "国外"});
        memo = add<Memo>(form, "meNote");
        memo->lines().assign({"第一行说明", "第二行说明"});
        list = add<ListView>(form, "lstCondition");
        list->setViewStyle(ViewStyle::Report);
        list->columns().addColumn()->setCaption("方案名称");
        list->columns().addColumn()->setCaption("创建时间");
        ListItem* row = list->items().add();
        row->setCaption("银行方案");
        row->subItems().add("创建于周一");
        grid = add<StringGrid>(form, "sgNotes");
        grid->setColCount(2);
        grid->setRowCount(2);
        grid->setCell(0, 0, "审核人员");
        grid->setCellHint(1, 1, "请输入审核");
        pages = add<PageControl>(form, "pgOption");
        // The tab sheet is owned by the form but joins the page control through setPageControl,
        // not setParent.
        page = new TabSheet(form);
        page->setName("tsNotes");
        page->setPageControl(pages);
        page->setCaption("报表选项");
        // The popup menu and its item are owned by the form but have no parent; the item is
        // reached only through the popup's items.
        popup = new PopupMenu(form);
        popup->setName("pmList");
        item = new MenuItem(form);
        item->setName("miDelete");
        item->setCaption("删除方案");
        popup->items().add(item);
    }
    // Frees the form, and with it every control given the form as owner.
    ~GbForm() { form->free(); }

    Form* form;
    Label* label;
    Button* button;
    Edit* edit;
    ComboBox *dropDown, *dropDownList;
    Memo* memo;
    ListView* list;
    StringGrid* grid;
    PageControl* pages;
    TabSheet* page;
    PopupMenu* popup;
    MenuItem* item;
};

} // namespace

// The table pins down the mapping. A 950 interface gives UI kind 2, and a 936 interface on a 950
// system gives 4. The DB kind is 2 for a Big5 interface on a GB database, 1 for a GB interface on
// a Big5 database, and 0 otherwise, including an English interface. A translator is loaded exactly
// when either kind is nonzero.
TEST_F(CodeConverterTest, DerivesKindsFromTheSettings)
{
    struct {
        const char* desc;
        const char* ui;
        const char* system;
        const char* db;
        int uiKind, dbKind;
        bool translator;
    } cases[] = {
        {"GB interface on a GB system", "936", "936", "936", 0, 0, false},
        {"Big5 interface on a GB database", "950", "936", "936", 2, 2, true},
        {"Big5 interface on a Big5 database", "950", "950", "950", 2, 0, true},
        {"GB interface on a Big5 system: fonts only", "936", "950", "936", 4, 0, true},
        {"GB interface on a Big5 database needs the library", "936", "936", "950", 0, 1, true},
        {"English interface", "437", "437", "936", 0, 0, false},
    };
    for (const auto& c : cases) {
        useCodePages(c.ui, c.system, c.db);
        // A new converter is built on each pass so it reads the code pages just written.
        const TCodeConverter converter;
        EXPECT_EQ(converter.UICodePage(), c.ui) << c.desc;
        EXPECT_EQ(converter.UIKind(), c.uiKind) << c.desc;
        EXPECT_EQ(converter.DBKind(), c.dbKind) << c.desc;
        EXPECT_EQ(converter.hasTranslator(), c.translator) << c.desc;
    }
}

// With the default 936 code pages from SetUp, no kind needs the translator. Construction therefore
// succeeds even with an empty library path, and every value, including one passed with kind 2,
// comes back unchanged. ConvertForm also leaves the captions and the combo style alone.
TEST_F(CodeConverterTest, WithoutConversionNeverTouchesTheLibrary)
{
    const test::TempDir empty;
    test::ScopedEnv noLibrary("CORVANE_LIBRARY_PATH", empty.folder());
    const TCodeConverter converter;
    EXPECT_FALSE(converter.hasTranslator());
    EXPECT_EQ(converter.ToUIValue(Variant("银行")), Variant("银行"));
    EXPECT_EQ(converter.ConvertValue(2, Variant("银行")), Variant("银行"));
    EXPECT_EQ(converter.TextGBToBig5("银行"), "银行");

    GbForm gb;
    TCodeConverter(gb.form).ConvertForm(*gb.form);
    EXPECT_EQ(gb.label->caption(), "机构类别");
    EXPECT_EQ(gb.dropDown->style(), ComboBoxStyle::DropDown);
}

// A 950 interface needs the translator, so the constructor throws TranslatorError when the library
// path holds no library.
TEST_F(CodeConverterTest, FailsWhenTheLibraryIsMissing)
{
    useCodePages("950");
    const test::TempDir empty;
    test::ScopedEnv noLibrary("CORVANE_LIBRARY_PATH", empty.folder());
    try {
        TCodeConverter converter;
        FAIL() << "created without the library";
    } catch (const TranslatorError& e) {
        EXPECT_STREQ(e.what(), "Load Library Kwlanguage.dll Error!");
    }
}

TEST_F(CodeConverterTest, ConvertsValuesAndNestedArrays)
{
    useCodePages("950");
    const TCodeConverter converter;
    // A two-dimensional array whose first index runs from 1 to 2 and second from 0 to 1. Its cells
    // hold narrow text, a nested array with a number, Null and wide text.
    Variant grid = Variant::array({{1, 2}, {0, 1}});
    grid.at(1, 0) = "银行";
    grid.at(1, 1) = Variant::arrayOf({"机构", 7});
    grid.at(2, 0) = Variant::null();
    grid.at(2, 1) = u"邮政";
    Variant expectedGrid = Variant::array({{1, 2}, {0, 1}});
    expectedGrid.at(1, 0) = "銀行";
    expectedGrid.at(1, 1) = Variant::arrayOf({"機構", "7"});
    expectedGrid.at(2, 0) = Variant::null();
    expectedGrid.at(2, 1) = u"郵政";
    struct {
        const char* desc;
        int kind;
        Variant value;
        Variant expected;
    } cases[] = {
        {"a text", 2, "金融机构", "金融機構"},
        {"back again", 1, "金融機構", "金融机构"},
        {"a number becomes its text", 2, 12, "12"},
        {"text, number and nested texts",
         2,
         Variant::arrayOf({"银行", 5, Variant::arrayOf({"代码", Variant::arrayOf({"名称"})})}, 1),
         Variant::arrayOf({"銀行", "5", Variant::arrayOf({"代碼", Variant::arrayOf({"名稱"})})}, 1)},
        {"two dimensions, nested, Null and wide text", 2, grid, expectedGrid},
        {"Empty stays", 2, Variant(), Variant()},
        {"Null stays", 2, Variant::null(), Variant::null()},
        {"kind 0 leaves it", 0, "银行", "银行"},
        {"kind 4 leaves it", 4, "银行", "银行"},
        {"three dimensions are left alone", 2, Variant::array({{0, 0}, {0, 0}, {0, 0}}),
         Variant::array({{0, 0}, {0, 0}, {0, 0}})},
    };
    // Kind 2 converts GB to Big5 and kind 1 converts back. Numbers become text, both alone (12 to
    // "12") and inside arrays (7 to "7"). Wide text stays wide, and Empty and Null are kept. Kinds
    // 0 and 4, and arrays of three dimensions, are returned as given.
    for (const auto& c : cases)
        EXPECT_EQ(converter.ConvertValue(c.kind, c.value), c.expected) << c.desc;
}

TEST_F(CodeConverterTest, DirectionsFollowTheKinds)
{
    struct {
        const char* desc;
        const char* ui;
        const char* db;
        const char* toUI;
        const char* fromUI;
        const char* toDB;
        const char* fromDB;
    } cases[] = {
        // input of every row: "银行" for ToUI/ToDB/FromDB, "銀行" for FromUI
        {"Big5 interface, GB database", "950", "936", "銀行", "银行", "银行", "銀行"},
        {"Big5 interface, Big5 database", "950", "950", "銀行", "银行", "银行", "银行"},
        {"GB interface, Big5 database", "936", "950", "银行", "銀行", "銀行", "银行"},
        {"GB interface, GB database", "936", "936", "银行", "銀行", "银行", "银行"},
    };
    for (const auto& c : cases) {
        // The system stays 936, so the UI kind here is 0 or 2, never 4.
        useCodePages(c.ui, "936", c.db);
        const TCodeConverter converter;
        // ToUI and FromUI convert only for a 950 interface. ToDB gives Big5 only for a GB
        // interface on a Big5 database, and FromDB gives Big5 only for a Big5 interface on a GB
        // database. In every other row the input comes back as it was.
        EXPECT_EQ(converter.ToUIValue("银行"), Variant(c.toUI)) << c.desc;
        EXPECT_EQ(converter.FromUIValue("銀行"), Variant(c.fromUI)) << c.desc;
        EXPECT_EQ(converter.ToDBValue("银行").toText(), c.toDB) << c.desc;
        EXPECT_EQ(converter.FromDBValue("银行").toText(), c.fromDB) << c.desc;
    }
}

// ApplyCodePageFont is static. Kinds 2 and 3 give SimSun with charset 136, kinds 0, 1 and 4 give
// SimSun with 134, and any other kind leaves the Arial/0 font untouched.
TEST_F(CodeConverterTest, FontsTakeTheCharacterSetOfTheKind)
{
    struct {
        const char* desc;
        int kind;
        const char* name;
        int charset;
    } cases[] = {
        {"no conversion", 0, "SimSun", 134}, {"Big5 database", 1, "SimSun", 134}, {"Big5 interface", 2, "SimSun", 136},
        {"kind 3", 3, "SimSun", 136},        {"GB on Big5 system", 4, "SimSun", 134}, {"unknown kind", 5, "Arial", 0},
    };
    for (const auto& c : cases) {
        Font font;
        font.setName("Arial");
        font.setCharset(0);
        TCodeConverter::ApplyCodePageFont(c.kind, font);
        EXPECT_EQ(font.name(), c.name) << c.desc;
        EXPECT_EQ(font.charset(), c.charset) << c.desc;
    }
}

TEST_F(CodeConverterTest, SimSunShowsWithAnInstalledFontOfItsCharacterSet)
{
    // Kind 2 stands for charset 136 and kind 0 for 134. The family Qt actually resolves for SimSun
    // must be the installed family that codePageFontFamily reports. An empty family skips the rest
    // of the test.
    for (const int charset : {136, 134}) {
        const std::string family = module::codePageFontFamily(charset);
        if (family.empty())
            GTEST_SKIP() << "no Chinese font installed (fonts-noto-cjk)";
        Font font;
        TCodeConverter::ApplyCodePageFont(charset == 136 ? 2 : 0, font);
        EXPECT_EQ(QFontInfo(font.toQFont()).family().toStdString(), family) << charset;
    }
}

// A Big5 interface converts hints, captions, item lists, memo lines, list columns, rows and
// sub-items, grid cells and hints, tab and menu captions. The form caption and the edit text are
// left as they are. Both combos become OwnerDrawFixed; a set selection is kept, and one without a
// selection moves to item 0. The popup becomes owner-drawn, and the label and the application's
// hint font take charset 136, so the conversion also changes state outside the form.
TEST_F(CodeConverterTest, ConvertsAWholeFormForABig5Interface)
{
    useCodePages("950");
    GbForm gb;
    auto* converter = new TCodeConverter(gb.form);
    converter->ConvertForm(*gb.form);

    EXPECT_EQ(gb.form->caption(), "金融机构列表") << "the title bar follows the system's code page (936)";
    EXPECT_EQ(gb.form->hint(), "報表條件");
    EXPECT_EQ(gb.label->caption(), "機構類別");
    EXPECT_EQ(gb.button->caption(), "確定");
    EXPECT_EQ(gb.button->hint(), "執行報表");
    EXPECT_EQ(gb.edit->text(), "备注文字") << "Text is data, not a caption";
    EXPECT_EQ(gb.dropDown->items().lines(), (std::vector<std::string>{"銀行", "信用合作社", "郵政儲蓄"}));
    EXPECT_EQ(gb.dropDown->itemIndex(), 2);
    EXPECT_EQ(gb.dropDown->style(), ComboBoxStyle::OwnerDrawFixed);
    EXPECT_EQ(gb.dropDownList->style(), ComboBoxStyle::OwnerDrawFixed);
    EXPECT_EQ(gb.dropDownList->itemIndex(), 0) << "an owner-drawn list without a selection selects its first item";
    EXPECT_EQ(gb.memo->lines().lines(), (std::vector<std::string>{"第一行說明", "第二行說明"}));
    EXPECT_EQ(gb.list->columns().column(0)->caption(), "方案名稱");
    EXPECT_EQ(gb.list->columns().column(1)->caption(), "創建時間");
    EXPECT_EQ(gb.list->items().item(0)->caption(), "銀行方案");
    EXPECT_EQ(gb.list->items().item(0)->subItems()[0], "創建於週一");
    EXPECT_EQ(gb.grid->cell(0, 0), "審覈人員");
    EXPECT_EQ(gb.grid->cellHint(1, 1), "請輸入審覈");
    EXPECT_EQ(gb.page->caption(), "報表選項");
    EXPECT_EQ(gb.item->caption(), "刪除方案");
    EXPECT_TRUE(gb.popup->ownerDraw());
    EXPECT_EQ(gb.label->font().name(), "SimSun");
    EXPECT_EQ(gb.label->font().charset(), 136);
    EXPECT_EQ(Application::instance().hintFont().charset(), 136);
}

// With UI kind 4, only the form caption is converted, and fonts take charset 134. The drop-down
// combo still changes style, here to OwnerDrawVariable rather than the OwnerDrawFixed of kind 2,
// and keeps selection 2.
TEST_F(CodeConverterTest, GbInterfaceOnABig5SystemConvertsOnlyTheCaption)
{
    useCodePages("936", "950");
    GbForm gb;
    auto* converter = new TCodeConverter(gb.form);
    ASSERT_EQ(converter->UIKind(), 4);
    converter->ConvertForm(*gb.form);
    EXPECT_EQ(gb.form->caption(), "金融機構列表");
    EXPECT_EQ(gb.label->caption(), "机构类别");
    EXPECT_EQ(gb.list->items().item(0)->caption(), "银行方案");
    EXPECT_EQ(gb.label->font().name(), "SimSun");
    EXPECT_EQ(gb.label->font().charset(), 134);
    EXPECT_EQ(gb.dropDown->style(), ComboBoxStyle::OwnerDrawVariable) << "the style rule applies to any kind";
    EXPECT_EQ(gb.dropDown->itemIndex(), 2);
}

// An empty text shows no dialog and returns 0. Any other text goes to the scripted dialog service
// with the form caption as its title, and the scripted answer is returned. On a GB system six
// blanks are appended to the text; after switching to 437 code pages, a new converter shows the
// text as given.
TEST_F(CodeConverterTest, ShowsMessagesInTheInterfaceFont)
{
    GbForm gb;
    gb.form->setCaption("金融机构列表");
    auto* converter = new TCodeConverter(gb.form);
    EXPECT_EQ(converter->ShowConvertedMessage("", MsgDlgType::Error, {MsgDlgBtn::OK}), 0);
    EXPECT_TRUE(dialogs->boxes().empty()) << "an empty text shows nothing";

    dialogs->answer(ModalResult::Yes);
    EXPECT_EQ(converter->ShowConvertedMessage("删除方案?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}),
              ModalResult::Yes);
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "删除方案?      ") << "six blanks on a GB system";
    EXPECT_EQ(dialogs->boxes()[0].caption, "金融机构列表");
    EXPECT_EQ(dialogs->boxes()[0].kind, MsgDlgType::Confirmation);

    useCodePages("437", "437");
    auto* english = new TCodeConverter(gb.form);
    english->ShowConvertedMessage("Done", MsgDlgType::Information, {MsgDlgBtn::OK});
    EXPECT_EQ(dialogs->boxes().back().text, "Done");
}
