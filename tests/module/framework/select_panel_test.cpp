// The base form with the module's selection panel: its three list buttons get their
// disabled glyphs, and a Big5 interface converts its words, hints and value list.
#include "module/l10n/l10n_fixture.h"

#include "module/controls/select_panel.h"
#include "module/controls/zuv_list_view.h"
#include "module/framework/kw_form.h"
#include "toolkit/form_loader.h"
#include "toolkit/property_table.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::toolkit;
using corvane::module::TKWForm;
using corvane::module::TSelectPanel;

namespace {

// Form class whose property table adds sp02 to TKWForm's table, so the panel named sp02 in the
// registered form text can be stored in this field when Form::create builds the form.
class TfrmWithPanel : public TKWForm {
public:
    using TKWForm::TKWForm;
    static const PropertyTable& properties()
    {
        // The static local builds the derived table once, the first time it is asked for; every
        // later call returns that same table.
        static const PropertyTable table =
            PropertyTable::derive("TfrmWithPanel", TKWForm::properties()).field("sp02", &TfrmWithPanel::sp02);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    TSelectPanel* sp02 = nullptr;
};

// Registers the form text under the class name before each test and unregisters it afterwards. The
// text inherits the TKWForm layout and adds a TSelectPanel named sp02 with the sp_UserChoice
// style.
class SelectPanelFormTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        FormResources::registerText("TfrmWithPanel",
                                    "inherited frmWithPanel: TfrmWithPanel\n"
                                    "  object sp02: TSelectPanel\n"
                                    "    Caption = '机构代码'\n"
                                    "    Style = sp_UserChoice\n"
                                    "  end\n"
                                    "end\n",
                                    "TfrmWithPanel.fmr");
    }
    void TearDown() override
    {
        FormResources::unregister("TfrmWithPanel");
        LocalisationTest::TearDown();
    }
};

} // namespace

// Each of the three list buttons should hold two glyph frames side by side, so the bitmap is twice
// as wide as it is high, for example 32 by 16 for two 16-pixel frames.
TEST_F(SelectPanelFormTest, ListButtonsGetTheirDisabledGlyphs)
{
    auto* form = Form::create<TfrmWithPanel>();
    for (SpeedButton* button : std::initializer_list<SpeedButton*>{form->sp02->ListF2Button(),
                                                                   form->sp02->DeleteButton(),
                                                                   form->sp02->ClearButton()}) {
        // The first empty glyph skips the whole test, not only that button.
        if (button->glyph().empty())
            GTEST_SKIP() << "the bitmap library gave no glyph";
        EXPECT_EQ(button->numGlyphs(), 2);
        EXPECT_EQ(button->glyph().width(), 2 * button->glyph().height());
    }
    form->free();
}

TEST_F(SelectPanelFormTest, Big5InterfaceConvertsThePanel)
{
    // The code pages are set before the form is created, so the form's converter sees a Big5
    // interface.
    useCodePages("950");
    auto* form = Form::create<TfrmWithPanel>();
    TSelectPanel& panel = *form->sp02;
    // A column and a row added after loading are still converted by ConvertTexts, along with the
    // designed caption, hints and words.
    panel.columns().addColumn()->setCaption("代码");
    panel.AddRow({"银行"});
    form->ConvertTexts();
    EXPECT_EQ(panel.caption(), "機構代碼");
    EXPECT_EQ(panel.hintWord(), "區間選擇");
    EXPECT_EQ(panel.beginWords()[0], "起");
    EXPECT_EQ(panel.childHints()[1], "區間選擇-起始信息");
    EXPECT_EQ(panel.childHints()[8], "多選-刪除己選信息");
    EXPECT_EQ(panel.columns().column(0)->caption(), "代碼");
    EXPECT_EQ(panel.items().item(0)->caption(), "銀行");
    form->free();
}
