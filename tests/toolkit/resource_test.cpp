/*
 * Checks that form resources (text describing a form's properties, child components, handler names
 * and field bindings) load into form classes. This covers registered text and files, descendant
 * and part resources layered over an ancestor's, per-library class registries, and the file:line
 * errors for bad input. A form created through Form::create loads the resource of each class in
 * its chain from base to derived, with any named parts of a class applied right after that class.
 * Fields and handlers are bound by name through each form class's property table, and created()
 * runs after loading. The fixture registers the two resource texts under class names before each
 * test and unregisters them afterwards.
 */
#include "toolkit/toolkit_app.h"

#include "support/temp_dir.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/component_registry.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/form_loader.h"
#include "toolkit/label.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/tab_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace corvane::toolkit;

namespace {

// Records what a setter sees of the loading state, as the selection panel's size swap
// needs it.
class TProbe : public Control {
public:
    // The probe wraps its own bare QWidget, so it can be placed in a resource like any control.
    explicit TProbe(Component* owner = nullptr)
        : Control(owner, new QWidget)
    {
    }
    static const PropertyTable& properties()
    {
        static const PropertyTable table =
            PropertyTable::derive("TProbe", Control::properties()).add("Mode", &TProbe::mode, &TProbe::setMode);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    int mode() const { return m_mode; }
    // The setter records whether the probe, and its parent if it has one, were in the loading
    // state when a resource value was applied.
    void setMode(int mode)
    {
        m_mode = mode;
        sawLoading = isLoading();
        sawParentLoading = parent() && parent()->isLoading();
    }
    // The base loaded() runs first, and the counter shows it is called once per load.
    void loaded() override
    {
        Control::loaded();
        ++loadedCalls;
    }
    bool sawLoading = false, sawParentLoading = false;
    int loadedCalls = 0;

private:
    int m_mode = 0;
};

// The classes of the library the test forms belong to: TProbe, then the toolkit's.
const ComponentRegistry& libraryClasses()
{
    // The registry is built once and holds only TProbe. The test below expects the toolkit's own
    // classes to be found through it as well, while nothing is added to the process-wide registry.
    static const ComponentRegistry classes = [] {
        ComponentRegistry r;
        r.add<TProbe>();
        return r;
    }();
    return classes;
}

class TfrmBase : public Form {
public:
    using Form::Form;
    // Resources loaded into this form and its descendants resolve class names through
    // libraryClasses(). This is why "TProbe" is found here and not in a plain Form.
    const ComponentRegistry& componentClasses() const override { return libraryClasses(); }
    static const PropertyTable& properties()
    {
        // Handler names map resource values such as "OnClick = btnOkClick" to methods. Field names
        // bind members to the component of the same name created by the load.
        static const PropertyTable table = PropertyTable::derive("TfrmBase", Form::properties())
                                               .handler("btnOkClick", &TfrmBase::btnOkClick)
                                               .handler("FormKeyDown", &TfrmBase::FormKeyDown)
                                               .field("btnOk", &TfrmBase::btnOk)
                                               .field("edName", &TfrmBase::edName);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    void btnOkClick(Component&) { ++okClicks; }
    void FormKeyDown(Component&, int&, ShiftState) { }
    Button* btnOk = nullptr;
    Edit* edName = nullptr;
    int okClicks = 0;
    std::vector<std::string> createdLog;

protected:
    // The log records btnOk's caption, which shows that the field is already bound and loaded when
    // created() runs.
    void created() override
    {
        Form::created();
        createdLog.push_back("TfrmBase: " + std::string(btnOk ? btnOk->caption() : "no button"));
    }
};

class TfrmDerived : public TfrmBase {
public:
    using TfrmBase::TfrmBase;
    static const PropertyTable& properties()
    {
        static const PropertyTable table = PropertyTable::derive("TfrmDerived", TfrmBase::properties())
                                               .handler("cboKindChange", &TfrmDerived::cboKindChange)
                                               .field("cboKind", &TfrmDerived::cboKind);
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    void cboKindChange(Component&) { }
    ComboBox* cboKind = nullptr;

protected:
    // The base created() runs first, so a derived form logs after its ancestor, once for the whole
    // chain.
    void created() override
    {
        TfrmBase::created();
        createdLog.push_back("TfrmDerived");
    }
};

/// A form whose base class's resource is completed by named parts, as a library built in
/// two variants keeps what differs between them.
class TfrmWithParts : public TfrmDerived {
public:
    using TfrmDerived::TfrmDerived;
    static const PropertyTable& properties()
    {
        static const PropertyTable table = PropertyTable::derive("TfrmWithParts", TfrmDerived::properties());
        return table;
    }
    const PropertyTable& propertyTable() const override { return properties(); }
    // The test sets this list and clears it after use. It is static and shared by every
    // TfrmWithParts.
    static inline std::vector<std::string> parts;

protected:
    // Parts are supplied only for the TfrmBase level, so they apply between the base resource and
    // the TfrmDerived resource.
    std::vector<std::string> resourceParts(std::string_view className) const override
    {
        return className == "TfrmBase" ? parts : std::vector<std::string>();
    }
};

// In resource text, '' inside quotes is one quote, #13#10 are character codes, and '+' joins two
// texts. FocusControl and ActiveControl name edName before its object is read. btnOk and btnCancel
// store tab orders 1 and 0, in the opposite order of their creation.
const char* const baseResource = R"(object frmBase: TfrmBase
  Left = 10
  Width = 509
  Height = 355
  Caption = 'Base ''form'''#13#10'second line'
  Font.Name = 'SimSun'
  Font.Height = -13
  KeyPreview = True
  ActiveControl = edName
  OnKeyDown = FormKeyDown
  // a comment
  object lblName: TLabel
    Caption = '&Name'
    FocusControl = edName
  end
  object pnlBottom: TPanel
    Align = alBottom
    Height = 43
    object btnOk: TButton
      Left = 8
      Caption = 'OK'
      OnClick = btnOkClick
      TabOrder = 1
    end
    object btnCancel: TButton
      Caption = 'Cancel'
      ModalResult = mrCancel
      TabOrder = 0
    end
    object probe: TProbe
      Mode = 3
    end
  end
  object edName: TEdit
    Text = 'abc' +
      'def'
    Anchors = [akLeft, akTop, akRight]
  end
  object muOperation: TPopupMenu
    object N2: TMenuItem
      Caption = 'Open'
      ShortCut = 'Ctrl+O'
    end
  end
end
)";

// "inherited" changes a component that an ancestor's resource already made, here the pnlBottom
// height. "object" adds new components, and Items.Strings lists the combo box lines.
const char* const derivedResource = R"(inherited frmDerived: TfrmDerived
  Caption = 'Derived'
  inherited pnlBottom: TPanel
    Height = 50
  end
  object pgOption: TPageControl
    Align = alClient
    ActivePage = tsOption2
    object tsOption1: TTabSheet
      Caption = 'Basic'
      object cboKind: TComboBox
        Style = csDropDownList
        Items.Strings = (
          'Bank'
          'Post office')
        ItemIndex = 1
        OnChange = cboKindChange
      end
    end
    object tsOption2: TTabSheet
      Caption = 'System'
    end
  end
end
)";

class ResourceTest : public corvane::test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The third argument is the file name used in error messages for that text.
        FormResources::registerText("TfrmBase", baseResource, "TfrmBase.fmr");
        FormResources::registerText("TfrmDerived", derivedResource, "TfrmDerived.fmr");
    }
    void TearDown() override
    {
        // The registrations are shared, so they are removed again so that later tests start
        // without them.
        FormResources::unregister("TfrmBase");
        FormResources::unregister("TfrmDerived");
        ToolkitTest::TearDown();
    }
};

} // namespace

TEST_F(ResourceTest, LoadsPropertiesChildrenHandlersAndFields)
{
    TfrmBase* form = Form::create<TfrmBase>();
    EXPECT_EQ(form->name(), "frmBase");
    EXPECT_EQ(form->caption(), "Base 'form'\r\nsecond line");
    EXPECT_EQ(form->width(), 509);
    EXPECT_EQ(form->font().name(), "SimSun");
    EXPECT_EQ(form->font().size(), 10);
    EXPECT_TRUE(form->keyPreview());
    ASSERT_NE(form->btnOk, nullptr) << "the field is bound to the component of its name";
    EXPECT_EQ(form->btnOk->caption(), "OK");
    // The log has one entry, so created() ran once, and the entry shows btnOk's caption, so it ran
    // after the load.
    EXPECT_EQ(form->createdLog, (std::vector<std::string>{"TfrmBase: OK"})) << "created() runs after the load";
    auto* panel = form->findComponent<Panel>("pnlBottom");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(form->btnOk->parent(), panel);
    // Worked value: the form height is 355 and the panel height is 43, so the panel aligned to the
    // bottom sits at top 312.
    EXPECT_EQ(panel->top(), 355 - 43) << "aligned at the bottom once loaded";
    EXPECT_EQ(form->btnOk->font().name(), "SimSun") << "children follow the form's font";
    EXPECT_EQ(form->findComponent<Button>("btnCancel")->modalResult(), ModalResult::Cancel);
    // btnCancel was read second but stored tab order 0, and it keeps 0 after loading, ahead of
    // btnOk's 1.
    EXPECT_EQ(form->findComponent<Button>("btnCancel")->tabOrder(), 0) << "stored tab orders are sorted out after loading";
    EXPECT_EQ(form->btnOk->tabOrder(), 1);
    EXPECT_EQ(form->edName->text(), "abcdef");
    EXPECT_EQ(form->findComponent<Label>("lblName")->focusControl(), form->edName) << "a reference read before its target";
    EXPECT_EQ(form->activeControl(), form->edName);
    EXPECT_EQ(form->findComponent<MenuItem>("N2")->parentItem(), &form->findComponent<PopupMenu>("muOperation")->items());
    EXPECT_EQ(form->findComponent<MenuItem>("N2")->shortCut(), ShortCutBits::Ctrl | 'O');

    form->btnOk->click();
    EXPECT_EQ(form->okClicks, 1);
    EXPECT_EQ(propertyText(*form->btnOk, "OnClick"), "btnOkClick");
    // A handler bound by name in the resource compares equal to the same method bound in code.
    EXPECT_TRUE(form->onKeyDown == Event<void(Component&, int&, ShiftState)>::bind(
                    static_cast<TfrmBase*>(form), &TfrmBase::FormKeyDown))
        << "a handler bound by name is the same handler as the method bound in code";

    auto* probe = form->findComponent<TProbe>("probe");
    // The probe's setter ran while the probe and its parent were both loading. Afterwards the
    // loading state is over, loaded() has run once, and a later setMode sees no loading.
    EXPECT_TRUE(probe->sawLoading) << "setters run while the component is loading";
    EXPECT_TRUE(probe->sawParentLoading);
    EXPECT_FALSE(probe->isLoading());
    EXPECT_EQ(probe->loadedCalls, 1);
    probe->setMode(4);
    EXPECT_FALSE(probe->sawLoading);
    form->free();
}

TEST_F(ResourceTest, ADescendantResourceChangesAndAddsToItsAncestors)
{
    TfrmDerived* form = Form::create<TfrmDerived>();
    EXPECT_EQ(form->name(), "frmDerived");
    EXPECT_EQ(form->caption(), "Derived");
    // The TfrmBase resource is applied before the TfrmDerived resource, so values the derived text
    // does not set keep the base text's values.
    EXPECT_EQ(form->font().name(), "SimSun") << "kept from the ancestor's resource";
    EXPECT_EQ(form->findComponent<Panel>("pnlBottom")->height(), 50);
    ASSERT_NE(form->cboKind, nullptr);
    EXPECT_EQ(form->cboKind->items().lines(), (std::vector<std::string>{"Bank", "Post office"}));
    EXPECT_EQ(form->cboKind->itemIndex(), 1);
    auto* pages = form->findComponent<PageControl>("pgOption");
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(pages->activePage()->name(), "tsOption2");
    EXPECT_EQ(form->cboKind->parent()->name(), "tsOption1");
    EXPECT_EQ(form->createdLog, (std::vector<std::string>{"TfrmBase: OK", "TfrmDerived"}));
    // alClient fills the space that the bottom panel leaves, now that the panel is 50 high.
    EXPECT_EQ(pages->top() + pages->height(), form->findComponent<Panel>("pnlBottom")->top())
        << "alClient fills what the bottom panel leaves";
    form->free();
}

// The parts are applied in list order. The second part can therefore refer to edExtra as
// inherited, and its 'more' replaces the first part's 'part'. The TfrmDerived resource still comes
// after both parts.
TEST_F(ResourceTest, ResourcePartsCompleteTheirClassBeforeTheDescendants)
{
    // The first part adds an edit to the base class's resource, the second changes it.
    FormResources::registerText("TfrmBasePages", R"(inherited frmBase: TfrmBase
  object edExtra: TEdit
    Text = 'part'
  end
end
)", "TfrmBasePages.fmr");
    FormResources::registerText("TfrmBaseMore", "inherited frmBase: TfrmBase\n  inherited edExtra: TEdit\n    Text = 'more'\n  end\nend\n",
                                "TfrmBaseMore.fmr");
    TfrmWithParts::parts = {"TfrmBasePages", "TfrmBaseMore"};
    TfrmWithParts* form = Form::create<TfrmWithParts>();
    EXPECT_EQ(form->name(), "frmDerived") << "the descendant's resource still comes last";
    ASSERT_NE(form->findComponent<Edit>("edExtra"), nullptr);
    EXPECT_EQ(form->findComponent<Edit>("edExtra")->text(), "more");
    EXPECT_NE(form->cboKind, nullptr);
    form->free();

    // A part name with no registered resource makes create() throw a ResourceError whose message
    // names that part.
    TfrmWithParts::parts = {"TfrmBaseMissing"};
    try {
        Form::create<TfrmWithParts>();
        ADD_FAILURE() << "a missing part loads nothing";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("TfrmBaseMissing"), std::string::npos) << e.what();
    }
    // The static list and the part registrations are reset so that other tests see none of them.
    TfrmWithParts::parts.clear();
    FormResources::unregister("TfrmBasePages");
    FormResources::unregister("TfrmBaseMore");
}

TEST_F(ResourceTest, ResourcesLoadFromFiles)
{
    corvane::test::TempDir dir;
    const auto path = dir.write("TfrmBase.fmr", baseResource);
    // This registration replaces the SetUp text for TfrmBase with a file that has the same
    // content, so the same form is loaded from disk.
    FormResources::registerFile("TfrmBase", path.string());
    TfrmBase* form = Form::create<TfrmBase>();
    EXPECT_EQ(form->btnOk->caption(), "OK");
    form->free();
}

// Each case loads into a fresh TfrmBase on the stack through FormLoader::loadText, without
// create(). Line numbers in the messages count from 1 within each text.
TEST_F(ResourceTest, BadResourcesNameFileLineAndProperty)
{
    struct {
        const char* desc;
        const char* text;
        const char* message;
    } cases[] = {
        {"unknown class", "object frmBase: TfrmBase\n  object x: TNoSuchThing\n  end\nend\n",
         "bad.fmr:2: unknown class TNoSuchThing (component x)"},
        {"unknown property", "object frmBase: TfrmBase\n  Caption = 'a'\n  Captoin = 'b'\nend\n",
         "bad.fmr:3: TfrmBase frmBase: no property \"Captoin\""},
        {"wrong kind", "object frmBase: TfrmBase\n  object p: TPanel\n    Width = 'wide'\n  end\nend\n",
         "bad.fmr:3: property \"Width\" of TPanel p: a String value does not fit a Integer property"},
        {"bad enumeration name", "object frmBase: TfrmBase\n  object p: TPanel\n    Align = alMiddle\n  end\nend\n",
         "bad.fmr:3: TPanel p: property \"Align\": \"alMiddle\" is no value of this enumeration"},
        {"unknown handler", "object frmBase: TfrmBase\n  OnShow = FormShow\nend\n",
         "bad.fmr:2: TfrmBase frmBase: property \"OnShow\": no handler named \"FormShow\""},
        {"handler of another signature", "object frmBase: TfrmBase\n  OnShow = FormKeyDown\nend\n",
         "does not fit this event"},
        {"missing reference", "object frmBase: TfrmBase\n  ActiveControl = edNone\nend\n",
         "bad.fmr:2: property \"ActiveControl\" of TfrmBase frmBase: no component named edNone"},
        {"field of another class", "object frmBase: TfrmBase\n  object btnOk: TPanel\n  end\nend\n",
         "bad.fmr:2: field btnOk of TfrmBase is a TButton, and the resource makes a TPanel"},
        {"control in a menu", "object frmBase: TfrmBase\n  object m: TPopupMenu\n    object p: TPanel\n    end\n  end\nend\n",
         "bad.fmr:3: a TPanel (p) cannot be placed in TPopupMenu m"},
        {"inherited component that is not there", "object frmBase: TfrmBase\n  inherited pnlX: TPanel\n  end\nend\n",
         "bad.fmr:2: inherited component pnlX does not exist"},
        {"another form's class", "object frmOther: TfrmDerived\nend\n", "bad.fmr:1: the resource describes TfrmDerived"},
        {"missing end", "object frmBase: TfrmBase\n  Caption = 'a'\n", "bad.fmr:3: \"end\" of object frmBase is missing"},
        {"open text", "object frmBase: TfrmBase\n  Caption = 'a\nend\n", "bad.fmr:2: a text is not closed"},
        {"bad character code", "object frmBase: TfrmBase\n  Caption = #99999999\nend\n", "bad.fmr:2: \"#\" needs a character code"},
        {"duplicate name", "object frmBase: TfrmBase\n  object a: TPanel\n  end\n  object A: TEdit\n  end\nend\n",
         "bad.fmr:4: a component named A already exists"},
    };
    for (const auto& c : cases) {
        TfrmBase form;
        try {
            FormLoader::loadText(form, c.text, "bad.fmr");
            ADD_FAILURE() << c.desc << ": no error";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.desc << ": " << e.what();
        }
        // Even when the load throws, no component created so far is left in the loading state.
        for (Component* component : form.components())
            EXPECT_FALSE(component->isLoading()) << c.desc << ": the loading state ends with the error";
    }
    // A failed load in create() frees the form and passes the error on.
    FormResources::registerText("TfrmBase", "object frmBase: TfrmBase\n  Nope = 1\nend\n", "TfrmBase.fmr");
    EXPECT_THROW(Form::create<TfrmBase>(), ResourceError);
}

TEST_F(ResourceTest, ALibrarysClassesStayItsOwn)
{
    // The class name is matched without regard to case, and the toolkit's classes are found behind
    // the library's own.
    EXPECT_TRUE(libraryClasses().contains("tprobe"));
    EXPECT_TRUE(libraryClasses().contains("TPanel")) << "the toolkit's classes behind it";
    EXPECT_FALSE(ComponentRegistry::instance().contains("TProbe")) << "nothing registered process-wide";
    Form* plain = Form::create<Form>();
    // A plain Form uses the default registry, which lacks TProbe, so the same resource fails
    // there.
    EXPECT_THROW(FormLoader::loadText(*plain, "object f: TForm\n  object p: TProbe\n  end\nend\n", "plain.fmr"),
                 ResourceError);
    plain->free();
}

// 5000 nested objects and 5000 open brackets in one list must both end in a ResourceError.
TEST(ResourceReader, DeepNestingFailsCleanly)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "object a: TPanel\n";
    EXPECT_THROW(ResourceReader::parse(text, "deep.fmr"), ResourceError);
    std::string list = "object f: TForm\n  Items = " + std::string(5000, '(') + "\nend\n";
    EXPECT_THROW(ResourceReader::parse(list, "deep.fmr"), ResourceError);
}

TEST(ResourceReader, ValuesOfEveryForm)
{
    const ResourceNode node = ResourceReader::parse(
        "object f: TForm\n  A = -12\n  B = $FF\n  C = 1.5E2\n  D = 'x'#65'y'\n  E = [a, b]\n  F = ('p' 'q' 3)\n"
        "  G = <\n    item\n      Caption = 'c'\n    end>\n  H = {0A0B}\n  I = Other.Name\nend\n",
        "values.fmr");
    ASSERT_EQ(node.properties.size(), 9u);
    EXPECT_EQ(node.properties[0].value.integer, -12);
    EXPECT_EQ(node.properties[1].value.integer, 255);
    EXPECT_DOUBLE_EQ(node.properties[2].value.number, 150.0);
    EXPECT_EQ(node.properties[3].value.text, "xAy");
    EXPECT_EQ(node.properties[4].value.set, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node.properties[5].value.list.size(), 3u);
    EXPECT_EQ(node.properties[6].value.items.size(), 1u);
    EXPECT_EQ(node.properties[7].value.text, std::string("\x0A\x0B"));
    EXPECT_EQ(node.properties[8].value.text, "Other.Name");
    EXPECT_EQ(node.properties[8].line, 13);
}
