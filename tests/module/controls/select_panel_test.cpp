// The selection panel's children, styles, layouts, size swap and events.
#include "module/controls/controls_app.h"

#include "module/controls/module_controls.h"
#include "module/controls/select_panel.h"
#include "toolkit/component_registry.h"
#include "toolkit/edit.h"
#include "toolkit/form_loader.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

// Fixture for the panel tests: builds each panel on the fixture's form through make<TSelectPanel>,
// and adds two edge helpers used by the layout checks.
class SelectPanelTest : public corvane::test::ControlsTest {
protected:
    // Every test starts from the same panel: named sp02 unless told otherwise, captioned, and
    // placed at 20,20. The name is printed in the OnOpenWinClick log, through panel.name().
    TSelectPanel* panel(const char* name = "sp02")
    {
        auto* p = make<TSelectPanel>(name);
        p->setCaption("选择金融机构编号");
        p->setLeft(20);
        p->setTop(20);
        return p;
    }
    // right is the first column past the control, so a gap of g pixels means the next child's left
    // equals right(previous) + g.
    static int right(const Control* c) { return c->left() + c->width(); }
    // Integer division rounds odd heights down, which is why the centring check below allows a
    // difference of 1.
    static int middle(const Control* c) { return c->top() + c->height() / 2; }
};

} // namespace

// The default panel: style Range, 353x45, user choice flag set, the type check box hidden and only
// the range row shown.
TEST_F(SelectPanelTest, ANewPanelIsAOneRowRange)
{
    TSelectPanel* sp = panel();
    EXPECT_EQ(sp->style(), TSelectStyle::Range);
    EXPECT_EQ(sp->width(), 353);
    EXPECT_EQ(sp->height(), 45);
    EXPECT_TRUE(sp->userChoice());
    EXPECT_EQ(sp->glyphIndex(), 8);
    EXPECT_TRUE(sp->IsRangeMode());
    EXPECT_FALSE(sp->TypeCheckBox()->visible());
    EXPECT_TRUE(sp->RangePanel()->visible());
    EXPECT_FALSE(sp->ListPanel()->visible());
    EXPECT_FALSE(sp->TypeCheckBox()->checked());
    // Every child component must have an empty name of its own.
    for (Component* child : sp->components())
        EXPECT_EQ(child->name(), "") << "children have no names of their own";

    // The range panel sits under the caption text. Its top is textHeight + 3, its height is what
    // is left of 45 after textHeight + 5, and it is inset 2 pixels on each side, so its width is
    // 353 - 4 = 349.
    const int textHeight = QFontMetrics(sp->font().toQFont()).height();
    EXPECT_EQ(sp->RangePanel()->boundsRect(), QRect(2, textHeight + 3, 349, 45 - textHeight - 5));
    EXPECT_EQ(sp->BeginLabel()->caption(), "起");
    EXPECT_EQ(sp->FinalLabel()->caption(), "止");
    EXPECT_EQ(sp->BeginEdit()->text(), "");
    EXPECT_EQ(sp->BeginEdit()->height(), 24);
    EXPECT_EQ(sp->FinalEdit()->height(), 24);

    // One row: label, edit, button, label, edit, button.
    const Control* row[] = {sp->BeginLabel(), sp->BeginEdit(), sp->BeginF2Button(),
                            sp->FinalLabel(), sp->FinalEdit(), sp->FinalF2Button()};
    // The row starts at x = 2. There is 1 pixel between the begin label and its edit, and 2 pixels
    // between every later pair of neighbours.
    const int gaps[] = {1, 2, 2, 2, 2};
    EXPECT_EQ(row[0]->left(), 2);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(row[i]->left(), right(row[i - 1]) + gaps[i - 1]) << "child " << i;
    for (const Control* c : row)
        EXPECT_NEAR(middle(c), sp->RangePanel()->height() / 2, 1) << "vertically centred";
    // The two edits split what the row leaves after the start, both labels, both buttons and 8
    // pixels, halved and less 1. Example: labels 14 and 12 and buttons 22 give (349 - 16 - 12 - 44
    // - 8) / 2 - 1 = 269 / 2 - 1 = 133.
    const int expectedWidth = (349 - (2 + sp->BeginLabel()->width()) - sp->FinalLabel()->width()
                               - sp->BeginF2Button()->width() - sp->FinalF2Button()->width() - 8)
            / 2
        - 1;
    EXPECT_EQ(sp->BeginEdit()->width(), expectedWidth);
    EXPECT_EQ(sp->FinalEdit()->width(), expectedWidth);
    // The default glyph indexes are 8 for the lookup buttons, 47 for the delete button and 4 for
    // the clear button.
    EXPECT_EQ(sp->BeginF2Button()->glyphIndex(), 8);
    EXPECT_EQ(sp->DeleteButton()->glyphIndex(), 47);
    EXPECT_EQ(sp->ClearButton()->glyphIndex(), 4);
}

TEST_F(SelectPanelTest, AStyleChangeSwapsTheSize)
{
    TSelectPanel* sp = panel();
    std::vector<std::string> log;
    // The handler logs from, to, and the style stored at the moment it runs. The log therefore
    // shows whether the event comes before or after the new style is stored.
    sp->onStyleChange = [&](Component&, TSelectStyle from, TSelectStyle to) {
        log.push_back(selectStyleName(from) + ">" + selectStyleName(to) + " stored " + selectStyleName(sp->style()));
    };
    // Range to Discrete swaps the bounds with the stored other size: the panel becomes 200x105 and
    // keeps 353x45 as otherWidth/otherHeight.
    sp->setStyle(TSelectStyle::Discrete);
    EXPECT_EQ(sp->boundsRect().size(), QSize(200, 105));
    EXPECT_EQ(sp->otherWidth(), 353);
    EXPECT_EQ(sp->otherHeight(), 45);
    EXPECT_FALSE(sp->IsRangeMode());
    EXPECT_TRUE(sp->ListPanel()->visible());
    EXPECT_FALSE(sp->RangePanel()->visible());
    // List layout: the list, and the three buttons in a column right of it.
    const Control* list = sp->ValueList();
    // The list fills the list panel's height from 0,0 and ends 3 pixels before the lookup button's
    // width. The button starts 2 pixels after the list, so its right edge falls 1 pixel inside the
    // panel.
    EXPECT_EQ(list->boundsRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(list->height(), sp->ListPanel()->height());
    EXPECT_EQ(right(list), sp->ListPanel()->width() - sp->ListF2Button()->width() - 3);
    EXPECT_EQ(sp->ListF2Button()->boundsRect().topLeft(), QPoint(right(list) + 2, 0));
    // The delete button sits directly under the lookup button, and the clear button directly under
    // delete, with no gaps.
    EXPECT_EQ(sp->DeleteButton()->top(), sp->ListF2Button()->height());
    EXPECT_EQ(sp->ClearButton()->top(), sp->DeleteButton()->top() + sp->DeleteButton()->height());

    // Discrete to UserChoice involves no Range on either side, so the size is not swapped.
    sp->setStyle(TSelectStyle::UserChoice);
    EXPECT_EQ(sp->boundsRect().size(), QSize(200, 105)) << "neither style is sp_Range: no swap";
    sp->setStyle(TSelectStyle::Range);
    EXPECT_EQ(sp->boundsRect().size(), QSize(353, 45)) << "back to the first size";
    // In each entry the stored style still equals the old one, so OnStyleChange is raised before
    // the style is stored.
    EXPECT_EQ(log, (std::vector<std::string>{"sp_Range>sp_Discrete stored sp_Range", "sp_Discrete>sp_UserChoice stored sp_Discrete",
                                             "sp_UserChoice>sp_Range stored sp_UserChoice"}))
        << "OnStyleChange comes before the style is stored";
}

TEST_F(SelectPanelTest, OnStyleChangingMayRefuseOrRedirect)
{
    TSelectPanel* sp = panel();
    // With accept = false the change is refused: style, size and visible child all stay as they
    // were.
    sp->onStyleChanging = [](Component&, TSelectStyle, TSelectStyle&, bool& accept) { accept = false; };
    sp->setStyle(TSelectStyle::Discrete);
    EXPECT_EQ(sp->style(), TSelectStyle::Range);
    EXPECT_EQ(sp->boundsRect().size(), QSize(353, 45));
    EXPECT_TRUE(sp->RangePanel()->visible());

    // Writing next redirects the change. Asked for Discrete, the panel goes to UserChoice instead
    // and shows its check box. accept is left as passed in.
    sp->onStyleChanging = [](Component&, TSelectStyle now, TSelectStyle& next, bool&) {
        EXPECT_EQ(now, TSelectStyle::Range);
        next = TSelectStyle::UserChoice;
    };
    sp->setStyle(TSelectStyle::Discrete);
    EXPECT_EQ(sp->style(), TSelectStyle::UserChoice);
    EXPECT_TRUE(sp->TypeCheckBox()->visible());
}

TEST_F(SelectPanelTest, UseVerticalLaysTheRangeOutInTwoRows)
{
    TSelectPanel* sp = panel();
    // Each word list holds two entries. The vertical layout captions the labels with the second
    // entry, as the checks below show.
    sp->setBeginWords({"起", "起始"});
    sp->setFinalWords({"止", "截止"});
    sp->setUseVertical(true);
    EXPECT_EQ(sp->boundsRect().size(), QSize(200, 105)) << "the size swap";
    EXPECT_EQ(sp->BeginLabel()->caption(), "起始");
    EXPECT_EQ(sp->FinalLabel()->caption(), "截止");
    const Control* be = sp->BeginEdit();
    const Control* fe = sp->FinalEdit();
    // The two 24-pixel edits take 48 pixels, and the rest of the range panel's height splits into
    // three equal gaps: above, between and below. Example: a height of 84 gives gap 12, begin top
    // 12 and final top 48.
    const int gap = (sp->RangePanel()->height() - 48) / 3;
    EXPECT_EQ(be->top(), gap);
    EXPECT_EQ(fe->top(), 2 * gap + 24);
    EXPECT_EQ(fe->left(), be->left());
    EXPECT_EQ(fe->width(), be->width());
    // The lookup buttons sit 1 pixel right of the edits and end 3 pixels before the range panel's
    // right edge. Both buttons share one left edge.
    EXPECT_EQ(sp->BeginF2Button()->left(), right(be) + 1);
    EXPECT_EQ(right(sp->BeginF2Button()), sp->RangePanel()->width() - 3) << "4 pixels less the 1 before it";
    EXPECT_EQ(sp->FinalF2Button()->left(), sp->BeginF2Button()->left());

    // Outside Range, setUseVertical is ignored: the flag stays true and the list size is kept.
    sp->setStyle(TSelectStyle::Discrete);
    const QSize listSize = sp->boundsRect().size();
    sp->setUseVertical(false);
    EXPECT_TRUE(sp->useVertical()) << "ignored outside sp_Range";
    EXPECT_EQ(sp->boundsRect().size(), listSize);
}

TEST_F(SelectPanelTest, UserChoiceSwitchesBetweenRangeAndList)
{
    auto* other = make<Edit>("edOther");
    TSelectPanel* sp = panel();
    int typeClicks = 0;
    sp->onTypeClick = [&](Component&) { ++typeClicks; };
    // In UserChoice the check box starts unchecked, so the panel opens in list mode.
    sp->setStyle(TSelectStyle::UserChoice);
    EXPECT_FALSE(sp->IsRangeMode()) << "the check box starts unchecked";
    EXPECT_TRUE(sp->ListPanel()->visible());
    // Where focus lands depends on the mode: ValueList in list mode, the panel itself in range
    // mode.
    sp->setFocus();
    EXPECT_EQ(focusedControl(), sp->ValueList()) << "focusing the panel focuses the list";

    // setUserChoice(true) checks the box, shows the range panel, hides the list, and raises
    // OnTypeClick once.
    sp->setUserChoice(true);
    EXPECT_TRUE(sp->TypeCheckBox()->checked());
    EXPECT_TRUE(sp->IsRangeMode());
    EXPECT_TRUE(sp->RangePanel()->visible());
    EXPECT_FALSE(sp->ListPanel()->visible());
    EXPECT_EQ(typeClicks, 1);
    const Control* cb = sp->TypeCheckBox();
    // The check box sits at x = 16. The range panel moves down to 2 pixels below the check box.
    EXPECT_EQ(cb->left(), 16);
    EXPECT_EQ(sp->RangePanel()->top(), cb->top() + cb->height() + 2);
    // Focus is moved away first, so the next setFocus is a real change of focus.
    other->setFocus();
    sp->setFocus();
    EXPECT_EQ(focusedControl(), sp) << "in range mode the group box itself";

    // A user's click unchecks the box and returns to list mode. It raises OnTypeClick just as the
    // setter does.
    sp->TypeCheckBox()->click(); // the user's switch
    EXPECT_FALSE(sp->userChoice());
    EXPECT_TRUE(sp->ListPanel()->visible());
    EXPECT_EQ(typeClicks, 2);

    // In Discrete, setUserChoice changes nothing: the flag reads false and no OnTypeClick is
    // raised.
    sp->setStyle(TSelectStyle::Discrete);
    sp->setUserChoice(true);
    EXPECT_FALSE(sp->userChoice()) << "nothing outside sp_UserChoice";
    EXPECT_EQ(typeClicks, 2);
}

TEST_F(SelectPanelTest, SettersReachTheChildren)
{
    TSelectPanel* sp = panel();
    sp->setHintWord("区间");
    EXPECT_EQ(sp->TypeCheckBox()->caption(), "区间");
    const QFontMetrics metrics(sp->font().toQFont());
    // The check box is sized to its caption: text advance + 24 wide, and text height + 2 high.
    EXPECT_EQ(sp->TypeCheckBox()->width(), metrics.horizontalAdvance("区间") + 24);
    EXPECT_EQ(sp->TypeCheckBox()->height(), metrics.height() + 2);

    // ValueList carries its own hint before any ChildHints are given.
    EXPECT_EQ(sp->ValueList()->hint(), "多选-己选择的信息");
    StringList hints{"h0", "h1", "h2"};
    // ChildHints are handed out by index: 0 to the check box, 1 to the begin edit, 2 to the begin
    // lookup button.
    sp->setChildHints(&hints);
    EXPECT_EQ(sp->TypeCheckBox()->hint(), "h0");
    EXPECT_EQ(sp->BeginEdit()->hint(), "h1");
    EXPECT_EQ(sp->BeginF2Button()->hint(), "h2");
    // The panel keeps the list, and editing an entry in place updates the child it belongs to.
    sp->childHints().put(2, "changed");
    EXPECT_EQ(sp->BeginF2Button()->hint(), "changed") << "a change of the list reaches the child";
    // Passing nullptr is ignored, and the three hints stay.
    sp->setChildHints(nullptr);
    EXPECT_EQ(sp->childHints().count(), 3) << "a missing list is ignored";

    // GlyphIndex reaches all three lookup buttons: begin, final and list.
    sp->setGlyphIndex(74);
    for (const TF2Button* b : {sp->BeginF2Button(), sp->FinalF2Button(), sp->ListF2Button()})
        EXPECT_EQ(b->glyphIndex(), 74);

    // With CanOpenWin false the lookup buttons are hidden and the row is laid out again. The final
    // label moves to 4 pixels right of the begin edit.
    sp->setCanOpenWin(false);
    EXPECT_FALSE(sp->BeginF2Button()->visible());
    EXPECT_FALSE(sp->ListF2Button()->visible());
    EXPECT_EQ(sp->FinalLabel()->left(), right(sp->BeginEdit()) + 4);
    // This is the default row's formula without the two button widths, and with 4 pixels
    // subtracted in place of 8.
    EXPECT_EQ(sp->BeginEdit()->width(),
              (349 - (2 + sp->BeginLabel()->width()) - sp->FinalLabel()->width() - 4) / 2 - 1);

    // A one-word list sets the label caption. A three-word list keeps only the first two entries.
    sp->setBeginWords({"自"});
    EXPECT_EQ(sp->BeginLabel()->caption(), "自");
    sp->setBeginWords({"a", "b", "c"});
    EXPECT_EQ(sp->beginWords().lines(), (std::vector<std::string>{"a", "b"})) << "two entries are kept";

    // setEnabled reaches the edits, the list, the buttons and the range panel, and enabling again
    // restores them.
    sp->setEnabled(false);
    for (const Control* c : {static_cast<const Control*>(sp->BeginEdit()), static_cast<const Control*>(sp->ValueList()),
                             static_cast<const Control*>(sp->ClearButton()), static_cast<const Control*>(sp->RangePanel())})
        EXPECT_FALSE(c->enabled());
    sp->setEnabled(true);
    EXPECT_TRUE(sp->FinalEdit()->enabled());
}

TEST_F(SelectPanelTest, EditMaskKeepsTheBeginTextAndNotesTheBlankText)
{
    TSelectPanel* sp = panel();
    // The text is set before the mask is given. The mask then reformats the eight digits into its
    // 9999/99/99 places.
    sp->BeginEdit()->setText("20050315");
    int changes = 0;
    // The counter is attached after the text is set, so it counts only changes raised while
    // setEditMask runs.
    sp->BeginEdit()->onChange = [&](Component&) { ++changes; };
    sp->setEditMask("9999/99/99;1; ");
    // blankMaskText is the mask with every digit place filled by the blank character, a space, and
    // the slashes kept.
    EXPECT_EQ(sp->blankMaskText(), "    /  /  ");
    EXPECT_EQ(sp->BeginEdit()->text(), "2005/03/15");
    EXPECT_EQ(sp->FinalEdit()->text(), "    /  /  ");
    EXPECT_EQ(sp->FinalEdit()->editMask(), "9999/99/99;1; ");
    EXPECT_EQ(changes, 0) << "no change events while the mask is given";
}

TEST_F(SelectPanelTest, LookupButtonsAskTheFormForTheLookupWindow)
{
    TSelectPanel* sp = panel();
    // UserChoice with the box checked shows the range row, so FinalF2Button is visible.
    sp->setStyle(TSelectStyle::UserChoice);
    sp->setUserChoice(true);
    std::vector<std::string> log;
    // The form's onOpenWindowRequest receives the control that the lookup should fill.
    form->onOpenWindowRequest = [&](Component&, Control& target) {
        log.push_back(std::string("request ") + (&target == sp->FinalEdit() ? "FinalEdit" : "?"));
        EXPECT_EQ(focusedControl(), sp->FinalEdit()) << "the target is focused first";
    };
    sp->onOpenWinClick = [&](Component& panel, Control& target) {
        log.push_back(std::string("OnOpenWinClick ") + panel.name() + (&target == sp->FinalEdit() ? " FinalEdit" : " ?"));
    };
    // A lookup click first focuses the target, then asks the form, then raises the panel's
    // OnOpenWinClick with the same target.
    sp->FinalF2Button()->click();
    EXPECT_EQ(log, (std::vector<std::string>{"request FinalEdit", "OnOpenWinClick sp02 FinalEdit"}));

    log.clear();
    // With OnOpenWinClick cleared, only the form's request is seen, and for the list button its
    // target is ValueList.
    form->onOpenWindowRequest = [&](Component&, Control& target) { log.push_back(&target == sp->ValueList() ? "list" : "?"); };
    sp->onOpenWinClick = nullptr;
    // Clicking the check box switches back to list mode, which makes ListF2Button visible.
    sp->TypeCheckBox()->click();
    sp->ListF2Button()->click();
    EXPECT_EQ(log, std::vector<std::string>{"list"});
    EXPECT_EQ(focusedControl(), sp->ValueList());
}

TEST_F(SelectPanelTest, DeleteAndClearButtons)
{
    TSelectPanel* sp = panel();
    sp->setStyle(TSelectStyle::Discrete);
    for (const char* n : {"001", "002", "003"})
        sp->AddRow({n, std::string("Bank ") + n});
    // Row 1 ("002") is selected, so an accepted delete removes it and "003" moves up to index 1.
    sp->items().item(1)->setSelected(true);
    bool accept = false;
    std::vector<std::string> log;
    sp->onDeleteClick = [&](Component& sender, bool& ok) {
        log.push_back(&sender == sp->DeleteButton() ? "delete button" : "?");
        // OnDeleteClick decides through ok. While accept is false the rows stay; once it is true
        // the selected row goes.
        ok = accept;
    };
    sp->DeleteButton()->click();
    EXPECT_EQ(sp->items().count(), 3) << "refused";
    accept = true;
    sp->DeleteButton()->click();
    ASSERT_EQ(sp->items().count(), 2);
    EXPECT_EQ(sp->items().item(1)->caption(), "003");

    sp->onClearClick = [&](Component& sender) {
        log.push_back(&sender == sp->ClearButton() ? "clear button" : "?");
        EXPECT_EQ(sp->items().count(), 0) << "raised after the rows were cleared";
    };
    // OnClearClick is raised after all rows are gone. The panel then leaves focus on ValueList.
    sp->ClearButton()->click();
    EXPECT_EQ(focusedControl(), sp->ValueList());
    EXPECT_EQ(log, (std::vector<std::string>{"delete button", "delete button", "clear button"}));
}

TEST_F(SelectPanelTest, ChildrenRaiseThePanelsEvents)
{
    TSelectPanel* sp = panel();
    std::vector<std::string> log;
    // Names the sender of each event, so the log shows whether a child passes itself or the panel.
    auto who = [&](Component& c) -> std::string {
        if (&c == sp)
            return "panel";
        if (&c == sp->BeginEdit())
            return "BeginEdit";
        return "other";
    };
    // char16_t is narrowed to char, which is enough for the ASCII key typed here.
    sp->onKeyPress = [&](Component& s, char16_t& key) { log.push_back("key " + who(s) + " " + char(key)); };
    sp->onClick = [&](Component& s) { log.push_back("click " + who(s)); };
    sp->onMouseDown = [&](Component& s, MouseButton, ShiftState, int x, int y) {
        log.push_back("down " + who(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    sp->BeginEdit()->setFocus();
    // Key_A without modifiers arrives as lowercase 'a', and the edit stays the sender.
    QTest::keyClick(sp->BeginEdit()->widget(), Qt::Key_A);
    QTest::mouseClick(sp->BeginLabel()->widget(), Qt::LeftButton, {}, QPoint(1, 1));
    // A mouse press on the label is reported as the panel's event. Its point is the label's point
    // mapped into the panel's widget, which is what this computes.
    const QPoint labelInPanel = sp->BeginLabel()->widget()->mapTo(sp->widget(), QPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"key BeginEdit a",
                                             "down panel " + std::to_string(labelInPanel.x()) + "," + std::to_string(labelInPanel.y()),
                                             "click panel"}));
    log.clear();
    // A click on an edit keeps the edit as sender and reports x,y in the edit's own coordinates.
    QTest::mouseClick(sp->BeginEdit()->widget(), Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"down BeginEdit 3,4", "click BeginEdit"}))
        << "an edit stays the sender, in its own coordinates";
}

TEST_F(SelectPanelTest, LeavingThePanelOrdersTheBoundsBeforeOnExit)
{
    auto* other = make<Edit>("edOther");
    TSelectPanel* sp = panel();
    std::vector<std::string> log;
    sp->onExit = [&](Component&) { log.push_back("OnExit " + sp->BeginEdit()->text() + "-" + sp->FinalEdit()->text()); };
    sp->BeginEdit()->setFocus();
    // The bounds are entered in reverse order: B200 as begin, A100 as final.
    sp->BeginEdit()->setText("B200");
    sp->FinalEdit()->setText("A100");
    sp->FinalEdit()->setFocus();
    // Moving focus between the panel's own children raises no OnExit.
    EXPECT_TRUE(log.empty()) << "moving inside the panel is no exit";
    other->setFocus();
    // OnExit sees A100-B200: leaving the panel puts the two bounds in order before the event is
    // raised.
    EXPECT_EQ(log, std::vector<std::string>{"OnExit A100-B200"});
}

TEST_F(SelectPanelTest, ALoadedPanelTakesItsStoredSettingsWithoutSizeSwap)
{
    // A form resource whose panel is stored with Style sp_UserChoice and an explicit 162x111 size
    // beside OtherWidth/OtherHeight.
    const char* resource = R"(object frmTest: TForm
  Width = 500
  Height = 300
  object sp02: TSelectPanel
    Left = 86
    Top = 55
    Width = 162
    Height = 111
    Caption = '选择金融机构编号'
    Style = sp_UserChoice
    UserChoice = True
    ValueType = vt_String
    HintWord = '区间选择'
    BeginWords.Strings = (
      '起'
      '起')
    FinalWords.Strings = (
      '止'
      '止')
    DateSign = '/'
    CanOpenWin = True
    GlyphIndex = 74
    ColumnsAutoSize = True
    ShowColumnHeader = False
    HideSelection = False
    UseDiscard = False
    UseVertical = False
    OtherWidth = 393
    OtherHeight = 45
    ChildHints.Strings = (
      '用户自定输入方式'
      '[F2]金融机构信息查询'
      '金融机构信息查询'
      '[F2]金融机构信息查询'
      '金融机构信息查询'
      '[F2]金融机构信息查询'
      '金融机构信息查询'
      '多选-删除一笔信息'
      '多选-删除己选信息')
    TabOrder = 1
  end
end
)";
    // A plain form that knows the module's controls.
    struct ModuleForm : Form {
        // Points the loader at moduleControls(), so TSelectPanel can be created from the
        // resource's class name.
        const ComponentRegistry& componentClasses() const override { return moduleControls(); }
    };
    Form* loaded = Form::create<ModuleForm>();
    // Loading applies Style without the size swap that setStyle makes, so the stored bounds and
    // other size survive as written.
    FormLoader::loadText(*loaded, resource, "frmTest.fmr");
    auto* sp = loaded->findComponent<TSelectPanel>("sp02");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->boundsRect(), QRect(86, 55, 162, 111));
    EXPECT_EQ(sp->otherWidth(), 393);
    EXPECT_EQ(sp->otherHeight(), 45);
    EXPECT_EQ(sp->style(), TSelectStyle::UserChoice);
    // UserChoice = True in the resource checks the box, so the loaded panel starts in range mode.
    EXPECT_TRUE(sp->TypeCheckBox()->checked());
    EXPECT_TRUE(sp->IsRangeMode());
    EXPECT_EQ(sp->ListF2Button()->glyphIndex(), 74);
    // The hints come from ChildHints, and the clear button takes the last of the nine entries.
    EXPECT_EQ(sp->FinalEdit()->hint(), "[F2]金融机构信息查询");
    EXPECT_EQ(sp->ClearButton()->hint(), "多选-删除己选信息");
    // A property absent from the resource reads back as its default, cd_None for CheckDuplicate.
    EXPECT_EQ(propertyText(*sp, "Style"), "sp_UserChoice");
    EXPECT_EQ(propertyText(*sp, "CheckDuplicate"), "cd_None");
    // BeginWords.Text joins the entries with CR LF and ends with one.
    EXPECT_EQ(propertyText(*sp, "BeginWords.Text"), "起\r\n起\r\n");

    // The value and the inputs by property name, as the condition framework reaches them.
    EXPECT_EQ(propertyText(*sp, "IsRangeMode"), "True");
    // FinalEdit and ValueList are object properties that return the children themselves. BeginEdit
    // cannot be set.
    EXPECT_EQ(findProperty(*sp, "FinalEdit")->object(*sp), sp->FinalEdit());
    EXPECT_EQ(findProperty(*sp, "ValueList")->object(*sp), sp->ValueList());
    EXPECT_TRUE(findProperty(*sp, "BeginEdit")->isReadOnly());
    // The saved value holds fields separated by 0x03 and rows ended by 0x04: the style, False for
    // list mode, and one row "009". Restoring it leaves range mode, and reading it back gives the
    // same text.
    setPropertyText(*sp, "spSaveValue", "sp_UserChoice\x03" "False\x03" "009\x04");
    EXPECT_EQ(propertyText(*sp, "IsRangeMode"), "False");
    EXPECT_EQ(propertyText(*sp, "spSaveValue"), "sp_UserChoice\x03" "False\x03" "009\x04");
    // The loaded form is not owned by the fixture, so the test frees it.
    loaded->free();
}
