// The condition arrays, the scheme texts and the field rules of the generic form, driven
// through the form the loaded plug-in created. Only the form's virtual operations and its
// public fields are used: the test binary does not link the plug-in's code, so calls
// dispatch into BanklistC.so through the object itself.
#include "support/test_host.h"

#include "module/framework/base_gene.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/memo.h"
#include "toolkit/page_control.h"
#include "toolkit/property_table.h"
#include "toolkit/strings.h"
#include "toolkit/tab_sheet.h"
#include "toolkit/types.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::test {
namespace {

using module::TfrmBaseGene;

// Fixture for the generic form: gtest builds a new fixture per test, so each test loads the
// plug-in into its own TestHost and gets a form created in SetUp.
class BaseGeneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form must be created before host.form() is read. A fatal failure in SetUp makes
        // gtest skip the test body, so no test runs against a null form.
        host.controller().CreateForm(TestHost::login());
        ASSERT_NE(host.form(), nullptr);
        // An unchecked cast that depends on the created form being a TfrmBaseGene. Calls made
        // through this pointer dispatch through the object's own virtual table.
        form = static_cast<TfrmBaseGene*>(host.form());
    }

    template <typename T>
    T* add(const std::string& name)
    {
        // The control is built with the form as its constructor argument and parented to the
        // tsOption1 page. Tests then refer to it by the given name in scheme lists and
        // required-field lists.
        auto* control = new T(form);
        control->setName(name);
        control->setParent(form->tsOption1);
        return control;
    }

    // MessageCodes is one accumulated string matched by substring, so a code counts as reported
    // wherever it appears. Tests clear it between checks so codes left by earlier calls don't
    // match.
    bool reported(const std::string& code) { return form->MessageCodes.find(code) != std::string::npos; }

    // A missing control yields the text "<no name>" instead of a null dereference, so a failing
    // EXPECT shows a readable value.
    std::string text(const std::string& name, const char* property = "Text")
    {
        toolkit::Control* control = host.control(name);
        return control ? toolkit::propertyText(*control, property) : "<no " + name + ">";
    }

    // A part of the report form's selection panel sp02 ("BeginEdit", "ValueList", ...).
    toolkit::Control* sp02Part(const char* name)
    {
        toolkit::Control* panel = host.control("sp02");
        // Neither lookup is null-checked: sp02 must exist and must publish the named object
        // property. The dynamic_cast gives null if that object is not a Control.
        return dynamic_cast<toolkit::Control*>(toolkit::findProperty(*panel, name)->object(*panel));
    }

    // Runs `body` while the form is shown modally, on its system-options page.
    void whileShown(const std::function<void()>& body)
    {
        host.whileShown([&] {
            // Page 1 is selected inside the shown callback and before body runs, so every body
            // starts on that page.
            toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", "1");
            body();
        });
    }

    TestHost host{"BanklistC.so"};
    TfrmBaseGene* form = nullptr;
};

TEST_F(BaseGeneTest, FormResourceUsesTheModuleControls)
{
    const struct {
        const char* desc;
        const char* name;
        const char* className;
    } cases[] = {
        {"option pages", "pgOption", "TExtPageControl"},
        {"print date label", "lblToday", "TDBLabel"},
        {"scheme label", "lblCondition", "TDBLabel"},
        {"print date lookup button", "btnPrintDate", "TF2Button"},
        {"scheme save button", "btnInsert", "TToolButton"},
        {"scheme view button", "ToolButton1", "TToolButton"},
        {"scheme list menu", "muOperation", "TPopupMenu"},
        {"view menu item", "N10", "TMenuItem"},
    };
    // ASSERT stops at the first missing component, because the class-name check would otherwise
    // dereference null.
    for (const auto& c : cases) {
        toolkit::Component* component = form->findComponent(c.name);
        ASSERT_NE(component, nullptr) << c.desc;
        EXPECT_EQ(component->className(), c.className) << c.desc;
    }
    // Reads a published property as text. The component is not null-checked, so every name passed
    // here must exist.
    const auto propertyOf = [&](const char* name, const char* property) {
        return toolkit::propertyText(*form->findComponent(name), property);
    };
    EXPECT_EQ(propertyOf("ToolButton1", "DropdownMenu"), "mnList");
    EXPECT_EQ(propertyOf("lstCondition", "PopupMenu"), "muOperation");
    EXPECT_EQ(propertyOf("btnOpen", "Caption"), "开启(&O)");
    // Date pickers show picture 9, the notice button 39; each is a lookup button.
    const struct {
        const char* name;
        const char* glyph;
        const char* target;
    } glyphs[] = {
        {"btnPrintDate", "9", "edPrintDate"},
        {"btnDate", "9", "edDate"},
        {"btnNotify", "39", ""},
    };
    for (const auto& g : glyphs) {
        // In edition 7 btnNotify must be absent. The loop continues early there because the three
        // checks below would dereference null.
        if (testedEdition() == 7 && std::string_view(g.name) == "btnNotify") {
            EXPECT_EQ(form->findComponent(g.name), nullptr) << "edition 7.0 has no completion notice";
            continue;
        }
        EXPECT_EQ(form->findComponent(g.name)->className(), "TF2Button") << g.name;
        EXPECT_EQ(propertyOf(g.name, "GlyphIndex"), g.glyph) << g.name;
        EXPECT_EQ(propertyOf(g.name, "F2Control"), g.target) << g.name;
    }
    // The glyph library answered: no "读取 BMP 发生错误" box.
    for (const std::string& box : host.boxTexts())
        EXPECT_EQ(box.find("BMP"), std::string::npos) << box;
}

// Types each date form into edPrintDate and checks what lands in the value array. It then checks
// the environment array and the caption and control pair.
TEST_F(BaseGeneTest, CollectConditionsBuildsTheThreeArrays)
{
    const struct {
        const char* desc;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"full date", "2024/02/29", "20240229"},
        {"short parts", "2024/2/3", "20240203"},
        {"empty", "", ""},
        {"blank template", "    /  /  ", ""},
        {"ends with the separator", "2024/02/", ""},
        {"starts with the separator", "/02/29", ""},
        {"not a date kept as typed", "abc", "abc"},
    };
    // All cases reuse one form, and the checks after the loop read the arrays built by the last
    // call.
    for (const auto& c : cases) {
        host.type("edPrintDate", c.typed);
        ASSERT_TRUE(form->CollectConditions()) << c.desc << " " << form->MessageCodes;
        const Variant& conditions = form->Conditions;
        // Conditions is indexed 0 to 2: environment, names and values. Each inner array is
        // one-based, as lowBound 1 shows.
        ASSERT_EQ(conditions.highBound(), 2) << c.desc;
        EXPECT_EQ(conditions.at(2).lowBound(), 1) << c.desc;
        // The print date is the last option, after the report's own and its options.
        ASSERT_EQ(conditions.at(2).highBound(), 6) << c.desc;
        // Worked example: "2024/2/3" becomes "20240203", with parts padded to two digits and
        // separators dropped. Incomplete or blank templates store "", and non-dates such as "abc"
        // are kept unchanged.
        EXPECT_EQ(conditions.at(2).at(6), Variant(c.stored)) << c.desc;
    }
    // The copy is taken after the loop. Elements 2 and 3, here 14 and 6, are the values the next
    // test restores to EnvCount and OptionCount.
    const Variant environment = form->Conditions.at(0);
    ASSERT_EQ(environment.lowBound(), 1);
    ASSERT_EQ(environment.highBound(), 14);
    EXPECT_EQ(environment.at(1), Variant("BANKLIST"));
    EXPECT_EQ(environment.at(2), Variant(14));
    EXPECT_EQ(environment.at(3), Variant(6));
    EXPECT_EQ(environment.at(4), Variant("DEMO"));
    EXPECT_EQ(environment.at(5), Variant("796"));
    EXPECT_EQ(environment.at(6), Variant("DEMO"));
    // Element 7 is only required to be filled; its value is not pinned here.
    EXPECT_FALSE(environment.at(7).isBlank());
    EXPECT_EQ(environment.at(9), Variant("R"));
    // The names array holds the caption and control name at index 6, the same index as the print
    // date's value.
    EXPECT_EQ(form->Conditions.at(1).at(6), Variant::arrayOf({"制表日期", "edPrintDate"}));
    EXPECT_TRUE(form->DirectQuery);
}

// The sizes are changed through public fields before each call, and MessageCodes is cleared so
// each check sees only its own call's codes.
TEST_F(BaseGeneTest, CollectConditionsChecksSizesAndUnfilledElements)
{
    // A seventh option nobody fills: the layers write 1, 2 (the report), 4 to 6 (its
    // options and the print date, counted from the end).
    form->OptionCount = 7;
    // With a count of 7, the first gap is element 3, so the W code carries the size 7 and the
    // index 3.
    EXPECT_FALSE(form->CollectConditions());
    EXPECT_TRUE(reported("W;000003;选择条件文字;7;3; ")) << form->MessageCodes;

    form->OptionCount = 6;
    // An environment size of 15 leaves the last element unfilled, so the code reports 15 as both
    // size and index.
    form->EnvCount = 15;
    form->MessageCodes.clear();
    EXPECT_FALSE(form->CollectConditions());
    EXPECT_TRUE(reported("W;000003;环境设置;15;15; ")) << form->MessageCodes;

    form->EnvCount = 0;
    form->MessageCodes.clear();
    EXPECT_FALSE(form->CollectConditions());
    EXPECT_TRUE(reported("I;000003;")) << form->MessageCodes;

    // EnvCount is restored first so that only the zero OptionCount can trigger the code.
    form->EnvCount = 14;
    form->OptionCount = 0;
    form->MessageCodes.clear();
    EXPECT_FALSE(form->CollectConditions());
    EXPECT_TRUE(reported("I;000003;")) << form->MessageCodes;
}

// Saves a scheme over every property kind, changes every value, loads the scheme back and saves
// again, expecting identical text.
TEST_F(BaseGeneTest, SchemeRoundTripForEveryPropertyKind)
{
    auto* note = add<toolkit::Edit>("edText1");
    auto* combo = add<toolkit::ComboBox>("cboTest");
    auto* check = add<toolkit::CheckBox>("chk01");
    auto* month = add<toolkit::Edit>("edYm");
    combo->items().add("a");
    combo->items().add("b");
    combo->items().add("c");
    // Registers edYm as a year-month field: "2024/3" is saved as "202403" and shown back as
    // "2024/03".
    form->SetYearMonthFields("edYm");

    toolkit::setPropertyText(*note, "Text", "hello");
    toolkit::setPropertyText(*note, "PasswordChar", "*");
    toolkit::setPropertyText(*note, "CharCase", "ecLowerCase");
    toolkit::setPropertyText(*note, "Anchors", "[akRight]");
    combo->setItemIndex(2);
    check->setChecked(true);
    host.type("edPrintDate", "2024/02/29");
    toolkit::setPropertyText(*month, "Text", "2024/3");

    // The list mixes letter case, blanks around the first entry, a missing control, entries with
    // no dot or with an empty side, and unknown properties. The trailing ';' ends the last entry.
    const std::string list = " edText1.text ;edText1.PasswordChar;edText1.CharCase;edText1.Anchors;cboTest.itemindex;"
                             "chk01.Checked;edPrintDate.Text;edYm.Text;edMissing.Text;nodot;.Text;edText1.;"
                             "edText1.NoSuchProperty;cboTest.NoSuchProperty;";
    std::string values;
    ASSERT_TRUE(form->SchemeValues(list, values));
    // Each entry yields one CRLF-terminated line, and unresolvable entries yield an empty line, so
    // lines match list positions. PasswordChar '*' is saved as its code 42 and [akRight] as the
    // set mask 4. The unknown property on the combo still gives its item index 2, while the one on
    // the edit gives an empty line.
    EXPECT_EQ(values, "hello\r\n42\r\necLowerCase\r\n4\r\n2\r\nTrue\r\n20240229\r\n202403\r\n\r\n\r\n\r\n\r\n\r\n2\r\n");

    // Every value is changed to something different, so the load has to restore each one.
    toolkit::setPropertyText(*note, "Text", "other");
    toolkit::setPropertyText(*note, "PasswordChar", "#");
    toolkit::setPropertyText(*note, "CharCase", "ecNormal");
    toolkit::setPropertyText(*note, "Anchors", "[akLeft,akTop]");
    combo->setItemIndex(0);
    check->setChecked(false);
    host.type("edPrintDate", "");
    toolkit::setPropertyText(*month, "Text", "");

    // LoadScheme pairs list entries with value lines by position.
    ASSERT_TRUE(form->LoadScheme(list, values));
    EXPECT_EQ(toolkit::propertyText(*note, "Text"), "hello");
    EXPECT_EQ(toolkit::propertyText(*note, "PasswordChar"), "*");
    EXPECT_EQ(toolkit::propertyText(*note, "CharCase"), "ecLowerCase");
    EXPECT_EQ(toolkit::propertyText(*note, "Anchors"), "[akRight]");
    EXPECT_EQ(combo->itemIndex(), 2);
    EXPECT_TRUE(check->checked());
    EXPECT_EQ(text("edPrintDate"), "2024/02/29");
    EXPECT_EQ(toolkit::propertyText(*month, "Text"), "2024/03");

    std::string again;
    ASSERT_TRUE(form->SchemeValues(list, again));
    // Saving again must reproduce the first text, so the round trip loses nothing for these kinds.
    EXPECT_EQ(again, values);
}

// A control with a floating-point property, the one kind no toolkit control publishes.
class RatioEdit : public toolkit::Edit {
public:
    using Edit::Edit;
    static const toolkit::PropertyTable& properties()
    {
        // A function-local static, built once, extends the edit's table with Ratio read and
        // written through the accessor pair below.
        static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TRatioEdit", Edit::properties())
                                                        .add("Ratio", &RatioEdit::ratio, &RatioEdit::setRatio);
        return table;
    }
    // Without this override, property lookups on the control would not find Ratio.
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }
    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }

private:
    double m_ratio = 0;
};

TEST_F(BaseGeneTest, SchemeKeepsFloatPropertiesExactly)
{
    auto* edit = add<RatioEdit>("edRatio");
    // Each value is saved, zeroed, loaded and compared exactly. The text must therefore carry full
    // double precision, for 0.1 as much as for 1e300.
    for (double value : {0.1, -2.5, 1e300, 123456789.125}) {
        edit->setRatio(value);
        std::string values;
        ASSERT_TRUE(form->SchemeValues("edRatio.Ratio;", values)) << value;
        edit->setRatio(0);
        ASSERT_TRUE(form->LoadScheme("edRatio.Ratio;", values)) << values;
        EXPECT_EQ(edit->ratio(), value) << values;
    }
    // Trailing characters after the number make the load fail instead of taking the 1.5 prefix.
    EXPECT_FALSE(form->LoadScheme("edRatio.Ratio;", "1.5x\r\n"));
}

TEST_F(BaseGeneTest, LoadSchemeStopsAtUnreadableKindsAndErrors)
{
    auto* first = add<toolkit::Edit>("edText1");
    auto* second = add<toolkit::Edit>("edText2");
    add<toolkit::Memo>("mm01");
    const struct {
        const char* desc;
        const char* list;
        const char* values;
        bool result;
        const char* first;
        const char* second;
    } cases[] = {
        {"object property ends the restore", "edText1.Text;mm01.Lines;edText2.Text;", "a\r\nx\r\nb\r\n", true, "a", "old"},
        {"bad integer fails, earlier entries stay", "edText1.Text;edText2.MaxLength;edText2.Text;", "a\r\nxyz\r\nb\r\n",
         false, "a", "old"},
        {"bad enumeration name fails", "edText1.Text;edText2.CharCase;edText2.Text;", "a\r\necNone\r\nb\r\n", false, "a",
         "old"},
        {"missing lines read as empty", "edText1.Text;edText2.Text;", "a\r\n", true, "a", ""},
        {"missing controls are skipped", "edGone.Text;edText2.Text;", "x\r\nb\r\n", true, "old", "b"},
    };
    // Each case resets both edits to "old" before loading, so the expected texts show which
    // entries were applied.
    for (const auto& c : cases) {
        toolkit::setPropertyText(*first, "Text", "old");
        toolkit::setPropertyText(*second, "Text", "old");
        // Loading is not undone on failure: entries before a bad value stay applied. An object
        // property such as mm01.Lines stops the load but still returns true. A missing control
        // consumes its value line, so "b" still reaches edText2.
        EXPECT_EQ(form->LoadScheme(c.list, c.values), c.result) << c.desc;
        EXPECT_EQ(toolkit::propertyText(*first, "Text"), c.first) << c.desc;
        EXPECT_EQ(toolkit::propertyText(*second, "Text"), c.second) << c.desc;
    }
    std::string values;
    // An object property saves as an empty line, which keeps the following entry at its position.
    ASSERT_TRUE(form->SchemeValues("mm01.Lines;edText1.Text;", values));
    EXPECT_EQ(values, "\r\nold\r\n");
}

TEST_F(BaseGeneTest, DateFieldGetsTheMaskAndIsCheckedOnExit)
{
    const struct {
        const char* desc;
        const char* typed;
        bool refused;
    } cases[] = {
        {"valid", "2024/02/29", false},
        {"no such day", "2023/02/29", true},
        {"month 13", "2024/13/01", true},
        // Edition 7.0 has no validity test: a date that exists passes whatever its year.
        {"before 1753", "1700/01/01", testedEdition() != 7},
        {"blank", "", false},
    };
    // For each case, the test focuses the print date, checks its mask, types the text and then
    // leaves the field.
    whileShown([&] {
        for (const auto& c : cases) {
            form->MessageCodes.clear();
            host.focus("edPrintDate");
            EXPECT_EQ(text("edPrintDate", "EditMask"), "9999/99/99;1; ") << c.desc;
            host.type("edPrintDate", c.typed);
            // Moving focus to btnOk leaves edPrintDate, which runs the exit check. A refused date
            // both reports E;000005 and sets CheckFailed.
            host.focus("btnOk");
            EXPECT_EQ(reported("E;000005"), c.refused) << c.desc << " " << form->MessageCodes;
            EXPECT_EQ(form->CheckFailed, c.refused) << c.desc;
        }
    });
}

TEST_F(BaseGeneTest, RequiredFieldsArePaintedAndCheckedByOk)
{
    auto* note = add<toolkit::Edit>("edText1");
    whileShown([&] {
        // Light yellow ($AFFFFF); a second field "N" paints but is never checked.
        form->SetRequiredFields("edText1;;0,edPrintDate;N,edNoSuchControl");
        // Both listed fields are painted. The entry naming a missing control is ignored and does
        // not stop the call.
        EXPECT_EQ(text("edPrintDate", "Color"), "11534335");
        EXPECT_EQ(text("edText1", "Color"), "11534335");

        // With edText1 empty, OK reports E;000037, sets CheckFailed and switches back to page 0,
        // which holds that field.
        host.click("btnOk");
        EXPECT_TRUE(reported("E;000037")) << form->MessageCodes;
        EXPECT_TRUE(form->CheckFailed);
        EXPECT_EQ(text("pgOption", "ActivePageIndex"), "0");

        form->MessageCodes.clear();
        // Filling the field clears both the code and CheckFailed on the next OK.
        toolkit::setPropertyText(*note, "Text", "filled");
        host.click("btnOk");
        EXPECT_FALSE(reported("E;000037")) << form->MessageCodes;
        EXPECT_FALSE(form->CheckFailed);

        // The job layer keeps the system page's entries (edPrintDate, now without its
        // "N") when a condition list replaces the condition pages' ones.
        form->MessageCodes.clear();
        toolkit::setPropertyText(*note, "Text", "");
        host.type("edPrintDate", "2024/02/29");
        form->SetRequiredFields("edText1;N");
        host.click("btnOk");
        // edText1 is empty but now marked "N", so it is not checked; the kept edPrintDate is
        // filled, so no code is reported.
        EXPECT_FALSE(reported("E;000037")) << form->MessageCodes;

        // The colours recorded when the form was prepared come back.
        const std::string colour = text("cbo01", "Color");
        form->SetRequiredFields("cbo01;N");
        EXPECT_EQ(text("cbo01", "Color"), "11534335");
        // An empty list repaints every listed field with the colour recorded for it.
        form->SetRequiredFields("");
        EXPECT_EQ(text("cbo01", "Color"), colour);
    });
}

// The manager's date picker answering a fixed date and recording where it started.
class PickedDate : public shell::LookupDialogs {
public:
    // The value every pickDate call returns; an empty answer stands for nothing picked.
    std::string answer;
    // The base date of each pickDate call, in call order, so tests can count calls and check where
    // the picker started.
    std::vector<std::string> bases;
    // Row and phrase lookups answer empty, since only dates are exercised here.
    std::vector<std::size_t> chooseRows(shell::LookupData&) override { return {}; }
    std::string pickDate(bool, const std::string& base, const std::string&) override
    {
        bases.push_back(base);
        return answer;
    }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

TEST_F(BaseGeneTest, F2OnThePrintDateAsksTheDatePicker)
{
    auto picker = std::make_shared<PickedDate>();
    host.managerObject().context().dialogs = picker;
    // The picker is expected to start from today's date in yyyyMMdd, not from the typed text.
    const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    const struct {
        const char* desc;
        bool window;
        const char* answer;
        const char* before;
        const char* after;
    } cases[] = {
        {"picked date shown", true, "20231231", "2024/01/05", "2023/12/31"},
        {"nothing picked keeps the text", true, "", "2024/01/05", "2024/01/05"},
        {"no lookup window empties it", false, "20231231", "2024/01/05", "    /  /  "},
    };
    whileShown([&] {
        for (const auto& c : cases) {
            // An empty Variant means no lookup window. In that case F2 empties the field back to
            // the mask's blanks instead of asking the picker.
            form->LookupWindow = c.window ? invokeMember(host.manager(), "Com_F2Window") : Variant();
            picker->answer = c.answer;
            picker->bases.clear();
            host.focus("edPrintDate");
            host.type("edPrintDate", c.before);
            host.pressKey(Qt::Key_F2);
            EXPECT_EQ(text("edPrintDate"), c.after) << c.desc;
            // Calls are counted only when a window is set. The bases are cleared per case, so each
            // case must make exactly one call starting from today.
            if (c.window) {
                EXPECT_EQ(picker->bases, std::vector<std::string>{today}) << c.desc;
            }
        }
    });
}

TEST_F(BaseGeneTest, OneClickOnADateButtonOpensOnePicker)
{
    auto picker = std::make_shared<PickedDate>();
    picker->answer = "20240105";
    host.managerObject().context().dialogs = picker;
    whileShown([&] {
        // A single click must open exactly one picker, and the answer "20240105" must be shown
        // with separators.
        host.click("btnPrintDate");
        EXPECT_EQ(picker->bases.size(), 1u) << "the print date";
        EXPECT_EQ(text("edPrintDate"), "2024/01/05");

        picker->bases.clear();
        host.click("rdoExceptTime");
        host.click("btnDate");
        // The counts were cleared before this button, so this checks its single call on its own.
        EXPECT_EQ(picker->bases.size(), 1u) << "the run date";
        EXPECT_EQ(text("edDate"), "2024/01/05");
    });
}

TEST_F(BaseGeneTest, KeysMoveThroughThePages)
{
    toolkit::Control* panel = host.control("sp02");
    ASSERT_NE(panel, nullptr);
    // Panel parts are looked up afresh at each use through the property lookup.
    auto part = [&](const char* name) { return sp02Part(name); };
    auto page = [&] { return text("pgOption", "ActivePageIndex"); };
    host.whileShown([&] {
        const struct {
            const char* desc;
            int key;
            Qt::KeyboardModifiers modifiers;
            const char* from;
            const char* to;
        } pageKeys[] = {
            {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, "0", "1"},
            {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, "1", "0"},
            {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "0", "1"},
            {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "1", "0"},
            {"Ctrl+PgDn on the last page wraps round", Qt::Key_PageDown, Qt::ControlModifier, "1", "0"},
        };
        // Each key starts from a set page with a control on that page focused: cbo01 on page 0,
        // edPrintDate on page 1. With two pages, Ctrl+PgDn on page 1 wraps round to 0.
        for (const auto& k : pageKeys) {
            toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", k.from);
            host.focus(std::string(k.from) == "0" ? "cbo01" : "edPrintDate");
            host.pressKey(k.key, k.modifiers);
            EXPECT_EQ(page(), k.to) << k.desc;
        }

        // Enter moves on within the page, and from a page's last input to the next page.
        toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", "0");
        host.focus("cbo01");
        host.pressKey(Qt::Key_Return);
        // Enter inside a page moves focus off cbo01 without changing the page.
        EXPECT_NE(form->activeControl(), host.control("cbo01"));
        EXPECT_EQ(page(), "0");

        // With UserChoice True the panel takes a begin bound and a final bound; with False it uses
        // ValueList, as the later steps show.
        toolkit::setPropertyText(*panel, "UserChoice", "True");
        part("BeginEdit")->setFocus();
        host.pressKey(Qt::Key_Return);
        EXPECT_EQ(form->activeControl(), part("FinalEdit")) << "the begin bound goes on to the final one";
        EXPECT_EQ(page(), "0");
        host.pressKey(Qt::Key_Return);
        EXPECT_EQ(page(), "1") << "the final bound ends the page";
        EXPECT_EQ(form->activeControl(), host.control("edPrintDate"));

        toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", "0");
        toolkit::setPropertyText(*panel, "UserChoice", "False");
        part("ValueList")->setFocus();
        // Pending events are processed after focusing the list and before the key is sent.
        TestHost::processEvents();
        host.pressKey(Qt::Key_Return);
        EXPECT_EQ(page(), "1") << "the value list ends the page";

        // Esc closes the form: the modal showing ends with Cancel.
        host.focus("edPrintDate");
        host.pressKey(Qt::Key_Escape);
        EXPECT_EQ(form->modalResult(), 2);
    });
}

TEST_F(BaseGeneTest, RequiredDateRangeIsEmptyWhileItsBoundsShowOnlyTheMask)
{
    toolkit::Control* panel = host.control("sp02");
    ASSERT_NE(panel, nullptr);
    auto bound = [&](const char* name) { return sp02Part(name); };
    whileShown([&] {
        toolkit::setPropertyText(*panel, "UserChoice", "True");
        toolkit::setPropertyText(*panel, "EditMask", "9999/99/99;1; ");
        // Before anything is typed, the begin bound shows only the mask's blanks, and the required
        // check counts that as empty.
        form->SetRequiredFields("sp02");
        EXPECT_EQ(toolkit::propertyText(*bound("BeginEdit"), "Text"), "    /  /  ");
        host.click("btnOk");
        EXPECT_TRUE(reported("E;000037")) << form->MessageCodes;
        // After the refusal, focus is placed on the begin bound.
        EXPECT_EQ(form->activeControl(), bound("BeginEdit"));

        form->MessageCodes.clear();
        toolkit::setPropertyText(*bound("BeginEdit"), "Text", "2024/01/01");
        toolkit::setPropertyText(*bound("FinalEdit"), "Text", "2024/01/31");
        // Marking the panel again after both bounds are filled lets OK pass.
        form->SetRequiredFields("sp02");
        host.click("btnOk");
        EXPECT_FALSE(reported("E;000037")) << form->MessageCodes;

        // In list mode the panel is empty while its list has no rows.
        form->MessageCodes.clear();
        // In list mode the filled bounds no longer count.
        toolkit::setPropertyText(*panel, "UserChoice", "False");
        host.click("btnOk");
        EXPECT_TRUE(reported("E;000037")) << form->MessageCodes;
    });
}

TEST_F(BaseGeneTest, TheFormHasItsSizeBeforeItIsFirstShown)
{
    std::vector<std::pair<int, int>> sizes;
    // Five sizes are recorded: at first show, after each of three page switches, and after
    // btnPeriod.
    host.whileShown([&] {
        sizes.emplace_back(form->width(), form->height());
        for (const char* page : {"1", "0", "1"}) {
            toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", page);
            TestHost::processEvents();
            sizes.emplace_back(form->width(), form->height());
        }
        host.click("btnPeriod");
        TestHost::processEvents();
        sizes.emplace_back(form->width(), form->height());
    });
    ASSERT_EQ(sizes.size(), 5u);
    // The first size is taken in the first shown callback, so the height must already be set
    // before showing.
    EXPECT_GE(sizes[0].second, 460) << "the report's system page needs 460";
    // Switching pages must leave the size unchanged.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(sizes[i], sizes[0]);
    // The periodic page may widen the form to hold its rows beside the scheme panel; it
    // never makes it smaller.
    EXPECT_GE(sizes[4].first, sizes[0].first);
    EXPECT_EQ(sizes[4].second, sizes[0].second);
}

TEST_F(BaseGeneTest, SaveAsksForTheNameAndReplacesOnlyWhenAllowed)
{
    auto* list = static_cast<toolkit::ListView*>(host.control("lstCondition"));
    ASSERT_NE(list, nullptr);
    // The dialog as a person fills it: a name, OK; what it showed is kept.
    auto answer = [&](const std::string& name, bool expectReplaceQuestion, int replaceAnswer) {
        // The handler answers the next modal dialog the way a person would. It returns Cancel when
        // the dialog stays open after OK.
        host.dialogs().answerModal([=, this](toolkit::Form& dialog) {
            EXPECT_EQ(toolkit::propertyText(*dialog.findComponent("gbDateFields"), "Enabled"), "False")
                << "the report's dates are all the framework's own";
            toolkit::setPropertyText(*dialog.findComponent("edConName"), "Text", name);
            // The replace answer is queued before OK is clicked, so it is ready when the dialog
            // asks its question.
            if (expectReplaceQuestion)
                host.dialogs().answer(replaceAnswer);
            static_cast<toolkit::Control*>(dialog.findComponent("btnOk"))->click();
            if (dialog.modalResult() == 0) {
                // Still open: the name was refused or replacing declined.
                return toolkit::ModalResult::Cancel;
            }
            return dialog.modalResult();
        });
    };
    whileShown([&] {
        toolkit::setPropertyText(*form->pgOption, "ActivePageIndex", "0");
        host.dialogs().clear();
        // A name of spaces only is refused with one box and adds no row.
        answer("  ", false, 0);
        host.click("btnInsert");
        ASSERT_EQ(host.boxTexts().size(), 1u) << "a blank name is refused";
        EXPECT_EQ(list->items().count(), 0);

        answer("周报", false, 0);
        host.click("btnInsert");
        ASSERT_EQ(list->items().count(), 1);
        EXPECT_EQ(list->items().item(0)->caption(), "周报");

        host.dialogs().clear();
        // Declining the replace question leaves the single row. Accepting it replaces the row
        // instead of adding a second one.
        answer("周报", true, toolkit::ModalResult::Cancel);
        host.click("btnInsert");
        EXPECT_EQ(host.boxTexts().size(), 1u) << "the replace question";
        answer("周报", true, toolkit::ModalResult::Ok);
        host.click("btnInsert");
        EXPECT_EQ(list->items().count(), 1) << "replaced, not added";

        // Cancelling the dialog itself saves nothing.
        host.dialogs().answerModal(toolkit::ModalResult::Cancel);
        host.click("btnInsert");
        EXPECT_EQ(list->items().count(), 1);
    });
}

} // namespace
} // namespace corvane::test
