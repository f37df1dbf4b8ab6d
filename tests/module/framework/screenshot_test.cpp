// The same form at interface code pages 936, 950 and 437 (with English language files),
// rendered to PNG files under the build folder, and checked for what the user sees.
#include "module/l10n/l10n_fixture.h"

#include "module/framework/kw_form.h"
#include "module/l10n/translator.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/form_loader.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/property_table.h"
#include "toolkit/radio_button.h"
#include "toolkit/strings.h"
#include "toolkit/tab_sheet.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::toolkit;
using corvane::module::TKWForm;

namespace {

class TfrmShowcase : public TKWForm {
public:
    using TKWForm::TKWForm;
    static const PropertyTable& properties()
    {
        // Only lstCondition is bound as a field. The tests reach the other components through
        // findComponent.
        static const PropertyTable table = PropertyTable::derive("TfrmShowcase", TKWForm::properties())
                                               .field("lstCondition", &TfrmShowcase::lstCondition);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    ListView* lstCondition = nullptr;

protected:
    void created() override
    {
        // The base's creation runs first, then the list is filled. The rows have no entry in the
        // English file. Under 950 they reach traditional characters only through ConvertTexts, as
        // the check of row 2 expects.
        TKWForm::created();
        // Columns and rows are filled at run time, as the scheme list is.
        lstCondition->columns().addColumn()->setCaption("方案名称");
        lstCondition->columns().addColumn()->setCaption("创建时间");
        lstCondition->columns().column(0)->setWidth(180);
        lstCondition->columns().column(1)->setWidth(160);
        for (const char* scheme : {"全部银行", "本国金融机构", "邮政储蓄网点"}) {
            ListItem* row = lstCondition->items().add();
            row->setCaption(scheme);
            row->subItems().add("二〇二四年三月");
        }
    }
};

// Components are nested inside a group box and a tab sheet, and the list view has a popup menu.
// visibleTexts must therefore walk every owned component, not only the form's direct children.
const char* const showcaseResource = R"(inherited frmShowcase: TfrmShowcase
  Caption = '金融机构列表'
  Hint = '金融机构列表的条件'
  Width = 460
  Height = 330
  object grpCondition: TGroupBox
    Left = 8
    Top = 8
    Width = 444
    Height = 96
    Caption = '选择条件'
    object lblKind: TLabel
      Left = 12
      Top = 24
      Caption = '机构类别'
      Hint = '选择金融机构的类别'
      ShowHint = True
    end
    object cboKind: TComboBox
      Left = 96
      Top = 20
      Width = 200
      Style = csDropDownList
      Hint = '机构类别'
      Items.Strings = (
        '银行'
        '信用合作社'
        '邮政储蓄')
      ItemIndex = 0
    end
    object chkStop: TCheckBox
      Left = 12
      Top = 58
      Width = 130
      Caption = '包含已停用'
      Hint = '也列出已停用的机构'
    end
    object rdoQueue: TRadioButton
      Left = 160
      Top = 58
      Width = 120
      Caption = '排入队列'
      Checked = True
    end
    object rdoNow: TRadioButton
      Left = 290
      Top = 58
      Width = 120
      Caption = '立即执行'
    end
  end
  object pgOption: TPageControl
    Left = 8
    Top = 112
    Width = 444
    Height = 166
    object tsScheme: TTabSheet
      Caption = '条件方案'
      object lstCondition: TListView
        Align = alClient
        ViewStyle = vsReport
        PopupMenu = pmScheme
      end
    end
    object tsReport: TTabSheet
      Caption = '报表选项'
    end
  end
  object btnQuery: TButton
    Left = 248
    Top = 288
    Width = 96
    Height = 30
    Caption = '直接查询'
    Hint = '直接查询报表'
  end
  object btnOk: TButton
    Left = 356
    Top = 288
    Width = 96
    Height = 30
    Caption = '确定'
    Hint = '执行报表'
  end
  object pmScheme: TPopupMenu
    object miDelete: TMenuItem
      Caption = '删除方案'
      Hint = '删除选中的方案'
    end
  end
end
)";

// The English texts of the form, as a translator writes them.
const char* const englishFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<TfrmShowcase Caption="Financial institutions" Hint="Conditions of the financial-institution list">
  <grpCondition Caption="Conditions"/>
  <lblKind Caption="Kind" Hint="Kind of financial institution"/>
  <cboKind Hint="Kind" Items_0="Bank" Items_1="Credit union" Items_2="Postal savings"/>
  <chkStop Caption="Include closed" Hint="List closed institutions too"/>
  <rdoQueue Caption="Job queue"/>
  <rdoNow Caption="Run now"/>
  <tsScheme Caption="Schemes"/>
  <tsReport Caption="Report options"/>
  <lstCondition Columns_0.Caption="Scheme" Columns_1.Caption="Created"/>
  <btnQuery Caption="Query" Hint="Query the report now"/>
  <btnOk Caption="OK" Hint="Run the report"/>
  <miDelete Caption="Delete scheme" Hint="Delete the selected scheme"/>
</TfrmShowcase>
)";

// Every text of a form that the user reads: captions, hints, list items, list-view
// columns and rows.
std::vector<std::string> visibleTexts(Form& form)
{
    // Starts from the form's own caption and hint. For each owned component it adds the Caption
    // and Hint properties of string kind. It adds Items lines when Items is a Strings object, and
    // for a list view every column caption, row caption and sub-item.
    std::vector<std::string> texts{form.caption(), form.hint()};
    for (Component* component : form.components()) {
        for (const char* name : {"Caption", "Hint"}) {
            const PropertyInfo* property = findProperty(*component, name);
            if (property && property->kind() == PropertyKind::String)
                texts.push_back(property->text(*component));
        }
        // Items of a class kind can be some other object. Only a Strings yields lines, and
        // anything else is skipped.
        if (const PropertyInfo* items = findProperty(*component, "Items"); items && items->kind() == PropertyKind::Class) {
            if (auto* lines = dynamic_cast<Strings*>(items->object(*component)))
                for (const auto& line : lines->lines())
                    texts.push_back(line);
        }
        if (auto* view = dynamic_cast<ListView*>(component)) {
            for (int i = 0; i < view->columns().count(); ++i)
                texts.push_back(view->columns().column(i)->caption());
            for (int i = 0; i < view->items().count(); ++i) {
                texts.push_back(view->items().item(i)->caption());
                for (const auto& cell : view->items().item(i)->subItems().lines())
                    texts.push_back(cell);
            }
        }
    }
    return texts;
}

class ScreenshotTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        FormResources::registerText("TfrmShowcase", showcaseResource, "TfrmShowcase.fmr");
        writeLanguageFile("ENG", "TfrmShowcase.Lng", englishFile);
        // SCREENSHOT_DIR is created before any test saves into it.
        std::filesystem::create_directories(SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        FormResources::unregister("TfrmShowcase");
        LocalisationTest::TearDown();
    }

    /// The form as the host shows it on a desktop of the same code page (the title bar
    /// follows the system's): translated on showing, its texts converted once.
    TfrmShowcase* showForm(const std::string& codePage)
    {
        // The order is: set code pages, create, show so the language file is applied, convert
        // once, then process events so pending painting is done before rendering. The saved file
        // name carries the code page, e.g. kwform_950.png.
        useCodePages(codePage, codePage);
        auto* form = Form::create<TfrmShowcase>();
        form->show();
        form->ConvertTexts();
        processEvents();
        const std::string file = std::string(SCREENSHOT_DIR) + "/kwform_" + codePage + ".png";
        // An EXPECT keeps a failed save from stopping the text checks. The caller frees the form.
        EXPECT_TRUE(form->renderToImage().save(QString::fromStdString(file))) << file;
        return form;
    }
};

} // namespace

TEST_F(ScreenshotTest, GbInterfaceShowsTheDesignedTexts)
{
    // Under 936 the designed simplified texts stay as they are.
    auto* form = showForm("936");
    EXPECT_EQ(form->caption(), "金融机构列表");
    EXPECT_EQ(form->findComponent<Label>("lblKind")->caption(), "机构类别");
    form->free();
}

TEST_F(ScreenshotTest, Big5InterfaceLeavesNoSimplifiedCharacters)
{
    auto* form = showForm("950");
    const module::TTranslator translator;
    const std::vector<std::string> texts = visibleTexts(*form);
    // More than 30 texts confirms that the walk reached the nested components, list columns and
    // rows. Any text that GBtoBIG5 would still change holds simplified characters.
    ASSERT_GT(texts.size(), 30u);
    for (const std::string& text : texts)
        EXPECT_EQ(translator.GBtoBIG5(text), text) << "simplified characters left in \"" << text << "\"";
    EXPECT_EQ(form->findComponent<Label>("lblKind")->caption(), "機構類別");
    EXPECT_EQ(form->lstCondition->items().item(2)->caption(), "郵政儲蓄網點");
    // Besides the text, the label's font charset becomes 136 under 950.
    EXPECT_EQ(form->findComponent<Label>("lblKind")->font().charset(), 136);
    form->free();
}

TEST_F(ScreenshotTest, EnglishInterfaceReadsTheEnglishFiles)
{
    auto* form = showForm("437");
    EXPECT_EQ(form->caption(), "Financial institutions");
    // The English file replaces all three combo items, while ItemIndex 0 is kept.
    EXPECT_EQ(form->findComponent<ComboBox>("cboKind")->items().lines(),
              (std::vector<std::string>{"Bank", "Credit union", "Postal savings"}));
    EXPECT_EQ(form->findComponent<ComboBox>("cboKind")->itemIndex(), 0);
    // The column caption comes from the file's Columns_1.Caption, although the column itself is
    // only added in created().
    EXPECT_EQ(form->lstCondition->columns().column(1)->caption(), "Created");
    EXPECT_EQ(form->findComponent<MenuItem>("miDelete")->hint(), "Delete the selected scheme");
    EXPECT_EQ(form->findComponent<Label>("lblKind")->font().name(), "Tahoma");
    form->free();
}
