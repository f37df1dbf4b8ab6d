// The XML routines of the completion notice over libxml2: the prologue NormalizeXml
// completes, documents built and read back, and outside texts that must not hurt.
#include "module/env/normalize_xml.h"
#include "module/env/xml_routines.h"

#include "support/portal_stand_in.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::module {
namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
const std::string DocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";

// Each case names the part of the prologue the input lacks. The expected output shows what
// NormalizeXml adds and where: the declaration goes first, and the document type goes right after
// the declaration.
TEST(NormalizeXmlTest, CompletesThePrologue)
{
    const struct {
        const char* desc;
        std::string text;
        std::string want;
    } cases[] = {
        {"no prologue gains both", "<Root/>", Declaration + DocType + "<Root/>"},
        {"declaration without encoding gains it and the document type", "<?xml version=\"1.0\"?><Root/>",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + DocType + "<Root/>"},
        {"declaration with encoding gains the document type only",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + DocType + "<Root/>"},
        {"complete prologue unchanged", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Root><Root/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Root><Root/>"},
        {"document type without declaration gains the declaration", "<!DOCTYPE Root><Root/>",
         Declaration + "<!DOCTYPE Root><Root/>"},
        {"upper-case declaration counts", "<?XML version=\"1.0\" ENCODING=\"UTF-8\"?><Root/>",
         "<?XML version=\"1.0\" ENCODING=\"UTF-8\"?>" + DocType + "<Root/>"},
        {"a declaration longer than the examined beginning is left alone",
         "<?xml version=\"1.0\"" + std::string(120, ' ') + "?><Root/>",
         "<?xml version=\"1.0\"" + std::string(120, ' ') + "?><Root/>"},
        {"empty text gains both", "", Declaration + DocType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeXml(c.text), c.want) << c.desc;
}

TEST(XmlRoutinesTest, BuildsAndReadsRecipients)
{
    DomDocument document = LoadXmlText(Declaration + "<Root/>");
    const DomNode root = document.documentElement();
    ASSERT_TRUE(root);
    const DomNode r3 = SelectOrCreateChild(root, "R3", true);
    SetXmlAttribute(r3, "ID", "796");
    SetXmlAttribute(r3, "Name", "王小明 \"<&>");
    SetXmlAttribute(r3, "Msg", "YNN");
    EXPECT_EQ(SelectOrCreateChild(root, "R3", true).node(), r3.node()) << "found, not created again";
    EXPECT_FALSE(SelectOrCreateChild(root, "R4", false));
    EXPECT_EQ(root.xml(), "<Root><R3 ID=\"796\" Name=\"王小明 &quot;&lt;&amp;&gt;\" Msg=\"YNN\"/></Root>");

    const DomDocument again = LoadXmlText(Declaration + root.xml());
    const DomNode read = SelectOrCreateChild(again.documentElement(), "R3", false);
    EXPECT_EQ(GetXmlAttribute(read, "Name"), "王小明 \"<&>");
    // A missing attribute and a null node both give an empty string rather than failing.
    EXPECT_EQ(GetXmlAttribute(read, "Mob"), "");
    EXPECT_EQ(GetXmlAttribute(DomNode(), "ID"), "");
    // A new document has no root element until one is loaded or created.
    EXPECT_FALSE(NewXmlDocument().documentElement());
}

TEST(XmlRoutinesTest, ThePortalsStandardPrologueLoads)
{
    // The text has no prologue, so LoadXmlNormalized first adds the document type declaring stdd;
    // without it &stdd; would be an undeclared entity.
    const DomDocument document
        = LoadXmlNormalized("<Response><Status code=\"0\" Description=\"a &stdd; b\"/></Response>");
    const DomNode status = document.documentElement().selectSingleNode("//Status[@code]");
    EXPECT_EQ(GetXmlAttribute(status, "code"), "0");
    EXPECT_EQ(GetXmlAttribute(status, "Description"), "a &stdd; b");
}

// Portal answers are outside input: each of these gives an empty document or one without
// the outside's content, and none reaches the network or a file.
TEST(XmlRoutinesTest, HostileTextsAreRefusedOrKeptInside)
{
    test::TempDir dir;
    dir.write("secret.txt", "SECRET");
    // Both outside files hold the marker SECRET; every loaded case below is searched for it.
    const std::string secret = (dir.path() / "secret.txt").string();
    const std::string dtd = (dir.path() / "outside.dtd").string();
    dir.write("outside.dtd", "<!ENTITY leak \"SECRET\">");
    const struct {
        const char* desc;
        std::string text;
        // Whether a root element is expected. A case that loads must still show no sign of the
        // files or the network.
        bool loads;
    } cases[] = {
        {"billion laughs", test::PortalStandIn::entityBomb(), false},
        {"external file entity",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r a=\"&x;\">&x;</r>", false},
        {"external DTD", "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>&leak;</r>", true},
        {"network entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:1/x\">]><r>&x;</r>", true},
        {"not XML", "<Root><R1 ID=\"1\"></Roo", false},
        {"the text N", "N", false},
        {"larger than the limit", "<r>" + std::string(DomDocument::MaxTextSize, 'x') + "</r>", false},
        {"bytes that are not UTF-8 and no declaration", "<r a=\"\xff\xfe\"/>", false},
    };
    for (const auto& c : cases) {
        const DomDocument document = LoadXmlNormalized(c.text);
        const DomNode root = document.documentElement();
        EXPECT_EQ(static_cast<bool>(root), c.loads) << c.desc;
        if (!root)
            continue;
        EXPECT_EQ(root.xml().find("SECRET"), std::string::npos) << c.desc;
        // Every attribute anywhere in the document: ".." from an attribute gives its owner
        // element, whose attribute is then read back by name. This way expanded attribute values
        // are checked as well as the serialized text.
        for (const DomNode& node : root.selectNodes("//@*"))
            EXPECT_EQ(GetXmlAttribute(node.selectSingleNode(".."), node.name()).find("SECRET"), std::string::npos)
                << c.desc;
        // 1 << 20 is 1,048,576 bytes; a text that loaded must not have grown by entity expansion.
        EXPECT_LT(root.xml().size(), std::size_t(1) << 20) << c.desc;
    }
}

} // namespace
} // namespace corvane::module
