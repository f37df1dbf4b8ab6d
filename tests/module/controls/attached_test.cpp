/*
 * Covers controls that come with an attached control: TDBLabel placed beside its focus control,
 * TKwEdit with its own EditLabel, TKwBtnDBEdit with its F2 lookup button, and TKwSpinEdit's sign
 * handling. Controls are made on the ControlsTest form with make<>. FieldSource stands in for a
 * data source whose field display labels a label's caption can take. The checks cover layout
 * numbers, captions, one label per control, focus, callbacks and message boxes.
 */
#include "module/controls/controls_app.h"

#include "module/controls/db_label.h"
#include "module/controls/kw_btn_db_edit.h"
#include "module/controls/kw_edit.h"
#include "module/controls/kw_spin_edit.h"
#include "toolkit/edit.h"
#include "toolkit/panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class AttachedTest : public corvane::test::ControlsTest {};

// A data source that knows its fields' display labels.
class FieldSource : public Component, public DataFieldLabels {
public:
    using Component::Component;
    // Looks the field up in labels and returns nullopt for any name the map lacks, which TDBLabel
    // treats as a field the data set does not have.
    std::optional<std::string> fieldDisplayLabel(std::string_view field) const override
    {
        const auto it = labels.find(std::string(field));
        return it == labels.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> labels{{"BANKNO", "银行编号"}};
};

} // namespace

TEST_F(AttachedTest, ALabelStandsBesideItsControl)
{
    struct {
        const char* desc;
        TPos pos;
        QRect control;
        QPoint expected;
    } cases[] = {
        {"left, centred", TPos::Left, {100, 10, 80, 21}, {44, 14}},
        {"left, would be negative", TPos::Left, {30, 10, 80, 21}, {0, 14}},
        {"right", TPos::Right, {100, 10, 80, 21}, {184, 14}},
        {"above, would be negative", TPos::Top, {100, 5, 80, 21}, {100, 0}},
        {"above", TPos::Top, {100, 40, 80, 21}, {100, 23}},
        {"below", TPos::Bottom, {100, 10, 80, 21}, {100, 35}},
        {"left, as high as the control", TPos::Left, {100, 10, 80, 13}, {44, 10}},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto* ed = make<Edit>("ed" + std::to_string(++n));
        ed->setBounds(c.control.x(), c.control.y(), c.control.width(), c.control.height());
        auto* label = make<TDBLabel>("lbl" + std::to_string(n));
        // Auto size is turned off so the 52 by 13 bounds stay fixed and the expected positions can
        // be worked out.
        label->setAutoSize(false);
        label->setBounds(0, 0, 52, 13);
        label->setPos(c.pos);
        label->setFocusControl(ed);
        EXPECT_EQ(label->boundsRect().topLeft(), c.expected) << c.desc;
        EXPECT_EQ(label->caption(), "挂靠标签") << c.desc;
    }
}

TEST_F(AttachedTest, OneLabelPerControl)
{
    auto* ed = make<Edit>("edA");
    auto* first = make<TDBLabel>("lblA");
    auto* second = make<TDBLabel>("lblB");
    first->setFocusControl(ed);
    // The second label is refused: its focus control stays null and a message box reports the
    // clash.
    second->setFocusControl(ed);
    EXPECT_EQ(second->focusControl(), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"不能同时有两个 DBLabel 指到同一个 Control."});
}

TEST_F(AttachedTest, AutoCaptionTakesTheFieldsDisplayLabel)
{
    auto* plain = make<Edit>("edPlain");
    auto* label = make<TDBLabel>("lblPlain");
    label->setCaption("制表日期");
    label->setFocusControl(plain);
    EXPECT_EQ(label->caption(), "制表日期") << "a control without DataSource";

    auto* source = new FieldSource(form);
    source->setName("dsBank");
    auto* ed = make<TKwDBEdit>("edBank");
    ed->setDataSource(source);
    ed->setDataField("NOSUCHFIELD");
    auto* fieldLabel = make<TDBLabel>("lblBank");
    fieldLabel->setFocusControl(ed);
    // A field the source lacks leaves the default caption, the same one a label bound to a plain
    // edit shows in the first test.
    EXPECT_EQ(fieldLabel->caption(), "挂靠标签") << "a field the data set lacks";
    ed->setDataField("BANKNO");
    // Changing the edit's field does not update the label by itself; refresh() makes it read the
    // display label again.
    fieldLabel->refresh();
    EXPECT_EQ(fieldLabel->caption(), "银行编号");
}

TEST_F(AttachedTest, AnEditCarriesItsLabel)
{
    auto* pnl = make<Panel>("pnlA");
    auto* ed = make<TKwEdit>("edName", pnl);
    ASSERT_NE(ed->editLabel(), nullptr);
    EXPECT_EQ(ed->editLabel()->name(), "EditLabel");
    EXPECT_EQ(ed->editLabel()->parent(), pnl);
    ed->setCaption("名称");
    ed->setLabelPosition(TLabelPosition::Above);
    ed->setBounds(50, 40, 100, 21);
    const Label* l = ed->editLabel();
    // The default spacing is 4, so above places the label at y = 40 - height - 4 with the edit's
    // left edge.
    EXPECT_EQ(l->boundsRect().topLeft(), QPoint(50, 40 - l->height() - 4));
    ed->setLabelSpacing(-1);
    EXPECT_EQ(ed->labelSpacing(), 4) << "negative spacing is ignored";
    ed->setLabelPosition(TLabelPosition::Left);
    EXPECT_EQ(l->left(), 50 - l->width() - 4);
    EXPECT_EQ(l->top(), 40 + (21 - l->height()) / 2);
    ed->setEnabled(false);
    EXPECT_FALSE(l->enabled());
    ed->hide();
    EXPECT_FALSE(l->visible());

    // After the label is freed, editLabel() gives null, caption() gives empty, and the last
    // setBounds must not touch the freed label.
    ed->editLabel()->free();
    EXPECT_EQ(ed->editLabel(), nullptr);
    EXPECT_EQ(ed->caption(), "") << "a freed label reads as empty";
    ed->setBounds(0, 0, 10, 10); // and moving the edit no longer reaches it
}

TEST_F(AttachedTest, TheButtonOfAnEditOpensItsLookup)
{
    auto* ed = make<TKwBtnDBEdit>("edNoteID");
    auto* other = make<Edit>("edOther");
    ed->setBounds(100, 10, 80, 21);
    TGSpeedButton* b = ed->f2Button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "F2Button");
    // The button sits 2 pixels past the edit's right edge (100 + 80 + 2 = 182) and is square at
    // the edit's height of 21.
    EXPECT_EQ(b->boundsRect(), QRect(182, 10, 21, 21));
    EXPECT_EQ(ed->glyphIndex(), 8);
    ed->setGlyphIndex(81);
    EXPECT_EQ(b->glyphIndex(), 81);
    ed->setButtonHint("页脚信息查询");
    EXPECT_EQ(b->hint(), "页脚信息查询");

    std::vector<std::string> log;
    form->onOpenWindowRequest = [&](Component&, Control& target) { log.push_back("request " + target.name()); };
    other->setFocus();
    b->click();
    EXPECT_EQ(log, std::vector<std::string>{"request edNoteID"});
    // Clicking the button moves focus to its edit before the form's request handler runs with that
    // edit as target.
    EXPECT_EQ(focusedControl(), ed);

    log.clear();
    ed->onDialog = [&](Component& sender) { log.push_back("dialog " + sender.name()); };
    b->click();
    EXPECT_EQ(log, std::vector<std::string>{"dialog edNoteID"}) << "OnDialog replaces the request";
}

TEST_F(AttachedTest, ASpinEditTakesASignOnlyFirst)
{
    auto* se = make<TKwSpinEdit>("seDays");
    int changes = 0;
    se->onChange = [&](Component&) { ++changes; };
    se->setFocus();
    se->lineEdit()->clear();
    // Clearing the text raises no change, so onChange fires only for text the user types.
    EXPECT_EQ(changes, 0) << "an empty text raises no change";
    QTest::keyClicks(se->lineEdit(), "5");
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(se->lineEdit(), "+");
    EXPECT_EQ(se->text(), "5");
    QTest::keyClicks(se->lineEdit(), "-");
    EXPECT_EQ(se->text(), "5");
    // setText accepts "-7"; only typed signs after a digit are refused.
    se->setText("-7");
    EXPECT_EQ(se->text(), "-7") << "a sign in first place stays";
}
