/*
 * Checks that properties can be read and written as text or as Variant through name paths, that
 * refused names and values raise PropertyError naming what failed, and how components are named
 * and freed. TTestThing adds one property for each kind the stock controls lack.
 * resolvePropertyPath gives the kind, and setPropertyText/propertyText round-trip the value. The
 * last test checks case-insensitive lookup, creation-order indexing, unique names and
 * reverse-order freeing through an owner.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

#include <gtest/gtest.h>

using namespace corvane::toolkit;
using corvane::Variant;

namespace {

// One property of every kind, for the kinds the controls do not all have.
class TTestThing : public Component {
public:
    using Component::Component;
    static const PropertyTable& properties()
    {
        // The table is built once, on the first call, from Component's table. "Fixed" is added
        // with a getter only, so writing it raises the read-only error tested below.
        static const PropertyTable table = PropertyTable::derive("TTestThing", Component::properties())
                                               .add("Ratio", &TTestThing::ratio, &TTestThing::setRatio)
                                               .add("Wide", &TTestThing::wide, &TTestThing::setWide)
                                               .add("Letter", &TTestThing::letter, &TTestThing::setLetter)
                                               .add("Any", &TTestThing::any, &TTestThing::setAny)
                                               .add("Small", &TTestThing::small, &TTestThing::setSmall)
                                               .add("Fixed", &TTestThing::ratio);
        return table;
    }
    // Property lookups through a base reference reach this table only through this override.
    // Without it, the five added properties would not be found.
    const PropertyTable& propertyTable() const override { return properties(); }
    double ratio() const { return m_ratio; }
    void setRatio(double v) { m_ratio = v; }
    std::u16string wide() const { return m_wide; }
    void setWide(const std::u16string& v) { m_wide = v; }
    char16_t letter() const { return m_letter; }
    void setLetter(char16_t v) { m_letter = v; }
    Variant any() const { return m_any; }
    void setAny(const Variant& v) { m_any = v; }
    std::uint8_t small() const { return m_small; }
    void setSmall(std::uint8_t v) { m_small = v; }

private:
    double m_ratio = 0;
    std::u16string m_wide;
    char16_t m_letter = 0;
    Variant m_any;
    // Being an 8-bit unsigned value, it accepts 0 to 255, so "300" is refused as out of range.
    std::uint8_t m_small = 0;
};

class PropertyTest : public corvane::test::ToolkitTest { };

} // namespace

// Worked conversions: "$20" is hexadecimal, so it is 32; "$AFFFFF" is 11534335; "#65" is the
// character with code 65, 'A'. "ALTOP" matches alTop without regard to case. Values that have a
// name are written back by that name, so "$8000000F" reads as clBtnFace and "1" reads as mrOk.
// Sets come back without spaces.
TEST_F(PropertyTest, EveryKindReadsAndWritesAsText)
{
    Form* form = Form::create<Form>();
    auto* panel = new Panel(form);
    panel->setName("pnlTop");
    panel->setParent(form);
    auto* edit = new Edit(form);
    edit->setName("edName");
    auto* button = new Button(form);
    button->setName("btnOk");
    auto* check = new CheckBox(form);
    check->setName("chkView");
    auto* combo = new ComboBox(form);
    combo->setName("cbo01");
    auto* thing = new TTestThing(form);
    thing->setName("thing");

    struct {
        const char* desc;
        Persistent* object;
        const char* path;
        const char* set;
        const char* expected;
        PropertyKind kind;
    } cases[] = {
        {"integer", edit, "MaxLength", "12", "12", PropertyKind::Integer},
        {"hexadecimal integer", edit, "Width", "$20", "32", PropertyKind::Integer},
        {"enumeration by name, without case", panel, "Align", "ALTOP", "alTop", PropertyKind::Enumeration},
        {"boolean", check, "Checked", "true", "True", PropertyKind::Enumeration},
        {"set", panel, "Anchors", "[akLeft, akRight]", "[akLeft,akRight]", PropertyKind::Set},
        {"empty set", panel, "Anchors", "[]", "[]", PropertyKind::Set},
        {"string", edit, "Text", "Bank of Asia", "Bank of Asia", PropertyKind::String},
        {"colour by name", panel, "Color", "clRed", "clRed", PropertyKind::Integer},
        {"colour by number", panel, "Color", "$AFFFFF", "11534335", PropertyKind::Integer},
        {"system colour in hexadecimal", panel, "Color", "$8000000F", "clBtnFace", PropertyKind::Integer},
        {"modal result by name", button, "ModalResult", "mrCancel", "mrCancel", PropertyKind::Integer},
        {"modal result by number", button, "ModalResult", "1", "mrOk", PropertyKind::Integer},
        {"nested object by dotted path", edit, "Font.Name", "Tahoma", "Tahoma", PropertyKind::String},
        {"nested set", edit, "font.style", "[fsBold]", "[fsBold]", PropertyKind::Set},
        {"string list as text", combo, "Items.Text", "a\r\nb\r\n", "a\r\nb\r\n", PropertyKind::String},
        {"float", thing, "Ratio", "2.5", "2.5", PropertyKind::Float},
        {"wide string", thing, "Wide", "中文", "中文", PropertyKind::WideString},
        {"char", thing, "Letter", "*", "*", PropertyKind::Char},
        {"char by code", thing, "Letter", "#65", "A", PropertyKind::Char},
        {"variant", thing, "Any", "x", "x", PropertyKind::Variant},
        {"reference by name", combo, "PopupMenu", "", "", PropertyKind::Class},
    };
    for (const auto& c : cases) {
        // The kind is checked on the resolved path before the value is set. Dotted paths such as
        // "font.style" go through the nested object, and case does not matter.
        ResolvedProperty r = resolvePropertyPath(*c.object, c.path);
        EXPECT_EQ(r.property->kind(), c.kind) << c.desc;
        setPropertyText(*c.object, c.path, c.set);
        EXPECT_EQ(propertyText(*c.object, c.path), c.expected) << c.desc;
    }
    // These checks confirm that the text writes reached the objects themselves, not just the text
    // read-back.
    EXPECT_EQ(panel->align(), Align::Top);
    EXPECT_EQ(combo->items().count(), 2);
    EXPECT_EQ(edit->font().name(), "Tahoma");
    // Setting Font.Name through the path also turns off parentFont.
    EXPECT_FALSE(edit->parentFont()) << "setting the font stops following the parent's";

    // Typed values through Variant, as scheme texts and host requests use them.
    setPropertyValue(*check, "Checked", Variant(false));
    EXPECT_FALSE(check->checked());
    setPropertyValue(*edit, "MaxLength", Variant("7"));
    EXPECT_EQ(edit->maxLength(), 7);
    EXPECT_EQ(propertyValue(*panel, "Align"), Variant("alTop"));
    // The event property name is matched without regard to case and reports the Method kind.
    EXPECT_EQ(findProperty(*edit, "onchange")->kind(), PropertyKind::Method);
    form->free();
}

// Each message is matched as a substring of what(). Where it is given, the message names the class
// and component, for example "TEdit edName".
TEST_F(PropertyTest, BadNamesAndValuesAreReportedWithTheirNames)
{
    Form* form = Form::create<Form>();
    auto* edit = new Edit(form);
    edit->setName("edName");
    auto* label = new Label(form);
    label->setName("lblName");
    auto* thing = new TTestThing(form);
    thing->setName("thing");
    struct {
        const char* desc;
        Persistent* object;
        const char* path;
        const char* value;
        const char* message;
    } cases[] = {
        {"unknown property", edit, "Captoin", "x", "TEdit edName: no property \"Captoin\""},
        {"not an integer", edit, "Width", "12px", "\"12px\" is no Integer value"},
        {"unknown enumeration value", label, "Alignment", "taMiddle", "\"taMiddle\" is no value of this enumeration"},
        {"unknown set element", label, "Anchors", "[akLeft,akFront]", "\"akFront\" is no element of this set"},
        {"path through a number", edit, "Width.Name", "x", "has no properties"},
        {"unknown nested property", edit, "Font.Colour", "clRed", "TFont: no property \"Colour\""},
        {"object set from text", edit, "Font", "Tahoma", "is an object"},
        {"unknown component", label, "FocusControl", "edMissing", "no component named \"edMissing\""},
        {"component of the wrong class", label, "PopupMenu", "edName", "is no TPopupMenu"},
        {"read-only property", thing, "Fixed", "1", "is read-only"},
        {"out of range", thing, "Small", "300", "out of range"},
        {"two characters for a char", thing, "Letter", "ab", "more than one character"},
        {"not a float", thing, "Ratio", "2,5", "is no Float value"},
        {"handler without a form table", edit, "OnChange", "edNameChange", "no handler named \"edNameChange\""},
    };
    for (const auto& c : cases) {
        try {
            setPropertyText(*c.object, c.path, c.value);
            // This line is reached only when setPropertyText throws nothing.
            ADD_FAILURE() << c.desc << ": no error";
        } catch (const PropertyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.desc << ": " << e.what();
        }
    }
    // The Width writes in the table were refused ("12px", "Width.Name"), so the edit keeps its
    // width from before, 121.
    EXPECT_EQ(edit->width(), 121) << "a refused value leaves the property as it was";
    form->free();
}

// Probe logs its name from its destructor, so the log records the order in which the owner frees
// what it owns.
TEST_F(PropertyTest, ComponentsAreFoundWithoutCaseAndOwnedInCreationOrder)
{
    std::vector<std::string> freed;
    struct Probe : Component {
        Probe(Component* owner, std::vector<std::string>& log, const char* name)
            : Component(owner)
            , m_log(log)
        {
            setName(name);
        }
        ~Probe() override { m_log.push_back(name()); }
        std::vector<std::string>& m_log;
    };
    auto* owner = new Component;
    new Probe(owner, freed, "first");
    new Probe(owner, freed, "second");
    auto* third = new Probe(owner, freed, "third");
    EXPECT_EQ(owner->findComponent("SECOND")->name(), "second");
    EXPECT_EQ(owner->findComponent("missing"), nullptr);
    // Index 2 is the third component created, because components are indexed from zero in creation
    // order.
    EXPECT_EQ(owner->component(2), third);
    // "First" clashes with "first" when case is ignored. "9lives" is refused because it starts
    // with a digit.
    EXPECT_THROW(third->setName("First"), PropertyError) << "names are unique without case";
    EXPECT_THROW(third->setName("9lives"), PropertyError);
    ComponentRef<Component> ref(third);
    owner->free();
    // Freeing the owner destroys the owned components in reverse creation order.
    EXPECT_EQ(freed, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_FALSE(ref) << "a reference to a freed component turns null";
}
