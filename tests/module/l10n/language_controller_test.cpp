/*
 * Tests TKwLangController and the language-file helpers around it. Covered are the language folder
 * chosen by the interface code page, opening and closing with events, files it refuses, applying
 * attributes from a .Lng XML file to the components of a form, excluded components, attributes it
 * cannot follow, SetPropertyByPath, keeping file names inside the language folder, LookupMessage
 * and the readers the factory creates. Most tests write TfrmBaseGene.Lng, set the package name,
 * activate the controller and then call ReadComponentTree on the fixture form, which is named
 * frmBaseGene.
 */
#include "module/l10n/l10n_fixture.h"

#include "module/l10n/kw_lang_controller.h"
#include "module/l10n/language_folder.h"
#include "module/l10n/lookup_message.h"
#include "module/l10n/combo_box_read.h"
#include "module/l10n/reader_factory.h"
#include "module/l10n/set_property_by_path.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/memo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using namespace corvane;
using namespace corvane::toolkit;
using corvane::module::LanguageControllerError;
using corvane::module::TDesignType;
using corvane::module::TKwLangController;

namespace {

// Prefixes the UTF-8 XML declaration, so only cases that skip lng test other declarations.
std::string lng(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

class LanguageControllerTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        form = Form::create<Form>();
        form->setName("frmBaseGene");
        form->setCaption("条件");
        btnOk = add<Button>("btnOk");
        btnOk->setCaption("确定");
        btnOk->setHint("执行");
        cbo01 = add<ComboBox>("cbo01");
        for (int i = 0; i < 10; ++i)
            cbo01->items().add("项目" + std::to_string(i));
        // Ten items with item 3 selected let the tests check that a selection survives item
        // changes and that out-of-range indexes add nothing.
        cbo01->setItemIndex(3);
        memo = add<Memo>("meNote");
        memo->lines().assign({"一", "二", "三"});
        lstCondition = add<ListView>("lstCondition");
        lstCondition->setViewStyle(ViewStyle::Report);
        lstCondition->columns().addColumn()->setCaption("方案名称");
        lstCondition->columns().addColumn()->setCaption("创建时间");
        for (const char* caption : {"甲", "乙", "丙"})
            lstCondition->items().add()->setCaption(caption);
        lblName = add<Label>("lblName");
        lblName->setCaption("名称");
        // The controller is owned by the form and is inactive until a test sets a package name and
        // activates it.
        controller = new TKwLangController(form);
        controller->setName("LangController");
    }
    void TearDown() override
    {
        form->free();
        LocalisationTest::TearDown();
    }
    template <class T>
    T* add(const std::string& name)
    {
        auto* control = new T(form);
        control->setName(name);
        control->setParent(form);
        return control;
    }
    /// Writes TfrmBaseGene.Lng into the folder of `language` and applies it to the form.
    void apply(const std::string& content, const std::string& language = "CHS")
    {
        writeLanguageFile(language, "TfrmBaseGene.Lng", content);
        controller->setLangPackageName("TfrmBaseGene");
        controller->setActive(true);
        controller->GetReader().ReadComponentTree(*form);
    }
    // Returns the LanguageControllerError text from activation, or "opened" if no error is thrown.
    std::string openError(const std::string& content)
    {
        writeLanguageFile("CHS", "TfrmBaseGene.Lng", content);
        controller->setLangPackageName("");
        controller->setLangPackageName("TfrmBaseGene");
        try {
            controller->setActive(true);
        } catch (const LanguageControllerError& e) {
            return e.what();
        }
        return "opened";
    }

    Form* form = nullptr;
    Button* btnOk = nullptr;
    ComboBox* cbo01 = nullptr;
    Memo* memo = nullptr;
    ListView* lstCondition = nullptr;
    Label* lblName = nullptr;
    TKwLangController* controller = nullptr;
};

} // namespace

// LanguageFolder maps 936 to CHS, 950 to CHT and 437 to ENG under client/MultiLanguage, with a
// trailing slash. It gives an empty path for a code page without a language, and also when that
// language's folder does not exist.
TEST_F(LanguageControllerTest, LanguageFolderFollowsTheInterfaceCodePage)
{
    for (const char* language : {"CHS", "CHT", "ENG"})
        writeLanguageFile(language, "x.Lng", "<x/>");
    const std::string client = installation.clientFolder();
    struct {
        const char* desc;
        const char* codePage;
        std::string folder;
    } cases[] = {
        {"simplified", "936", client + "MultiLanguage/CHS/"},
        {"traditional", "950", client + "MultiLanguage/CHT/"},
        {"English", "437", client + "MultiLanguage/ENG/"},
        {"no language for the code page", "1252", ""},
    };
    for (const auto& c : cases) {
        useCodePages(c.codePage);
        EXPECT_EQ(module::LanguageFolder(TDesignType::dtClient), c.folder) << c.desc;
    }
    std::filesystem::remove_all(client + "MultiLanguage/CHT");
    useCodePages("950");
    EXPECT_EQ(module::LanguageFolder(TDesignType::dtClient), "") << "a missing folder";
}

// Opening and closing each fire their Before and After events once. The second setActive(true)
// fires nothing, because the list ends with four events. Changing the package name closes the
// controller, and GetReader then throws.
TEST_F(LanguageControllerTest, OpensAndClosesWithItsEvents)
{
    std::vector<std::string> events;
    controller->BeforeOpen = [&](Component&) { events.push_back("BeforeOpen"); };
    controller->AfterOpen = [&](Component&) { events.push_back("AfterOpen"); };
    controller->BeforeClose = [&](Component&) { events.push_back("BeforeClose"); };
    controller->AfterClose = [&](Component&) { events.push_back("AfterClose"); };
    writeLanguageFile("CHS", "TfrmBaseGene.Lng", lng("<TfrmBaseGene/>"));

    controller->setLangPackageName("TfrmBaseGene");
    EXPECT_EQ(controller->FileName(), installation.clientFolder() + "MultiLanguage/CHS/TfrmBaseGene.Lng");
    EXPECT_FALSE(controller->Active());
    controller->setActive(true);
    EXPECT_TRUE(controller->Active());
    controller->setActive(true);
    controller->setLangPackageName("TfrmBaseRpt");
    EXPECT_FALSE(controller->Active()) << "another file closes the controller";
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}));
    try {
        controller->GetReader();
        FAIL() << "a reader while closed";
    } catch (const LanguageControllerError& e) {
        EXPECT_STREQ(e.what(), "No active LanguageController!");
    }
}

// Without a package name, activation fails with "Cannot Find File !". Each bad file must give an
// error containing the expected reason and leave the controller inactive; any document type
// declaration is refused. The unchanged form caption shows nothing was applied.
TEST_F(LanguageControllerTest, RefusesFilesItCannotRead)
{
    try {
        controller->setActive(true);
        FAIL() << "opened without a file name";
    } catch (const LanguageControllerError& e) {
        EXPECT_STREQ(e.what(), "Cannot Find File !");
    }
    struct {
        const char* desc;
        std::string content;
        const char* reason;
    } cases[] = {
        {"empty", "", "Document is empty"},
        {"not XML", "Caption=Bank\n", "Start tag expected"},
        {"not well-formed", lng("<a><b></a>"), "line 2"},
        {"an undeclared encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>", "encoding"},
        {"bytes that are not UTF-8", lng("<a Caption=\"\xB0\xA1\"/>"), "UTF-8"},
        {"a document type", lng("<!DOCTYPE a [<!ENTITY e \"x\">]><a Caption=\"&e;\"/>"), "document type"},
        {"an external entity", lng("<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>"), "document type"},
        {"nested entities", lng("<!DOCTYPE a [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><a Caption=\"&c;&c;&c;\"/>"),
         "document type"},
    };
    for (const auto& c : cases) {
        const std::string error = openError(c.content);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.desc << ": " << error;
        EXPECT_FALSE(controller->Active()) << c.desc;
    }
    EXPECT_EQ(form->caption(), "条件");
}

// Only the first element with a component's name is used, even a nested one. Items_1 replaces one
// combo item and keeps the selection. Lines_12 pads the three memo lines with empty ones up to 13,
// while a plain Lines is ignored. Items_7 on a three-row list adds no row. An unknown property is
// skipped, Font.Style is trimmed, and the load events name the component and its element, starting
// with the form itself.
TEST_F(LanguageControllerTest, AppliesTheFormAndItsComponents)
{
    std::vector<std::string> loaded;
    controller->BeforeLoadComponent = [&](Component& c, const module::XmlElement& e) {
        loaded.push_back(c.name() + "<" + e.name());
    };
    controller->AfterLoadComponent = [&](Component& c, const module::XmlElement&) { loaded.push_back(c.name() + ">"); };
    useCodePages("950");
    apply(lng(R"(<TfrmBaseGene Caption="X">
  <Buttons><btnOk Caption="OK" Hint="Run it"/></Buttons>
  <btnOk Caption="second element is not used"/>
  <cbo01 Items_1="Foreign"/>
  <meNote Lines_12="thirteenth" Lines="ignored"/>
  <lstCondition Columns_0.Caption="Scheme" Items_2.Caption="Third" Items_7.Caption="no such row"/>
  <lblName NoSuchProperty="x" Caption="Name" Font.Name="Tahoma" Font.Color="clRed" Font.Style=" [fsBold] "/>
</TfrmBaseGene>)"),
          "CHT");
    EXPECT_EQ(form->caption(), "X");
    EXPECT_EQ(btnOk->caption(), "OK");
    EXPECT_EQ(btnOk->hint(), "Run it");
    EXPECT_EQ(cbo01->items()[1], "Foreign");
    EXPECT_EQ(cbo01->itemIndex(), 3) << "the selection stays";
    ASSERT_EQ(memo->lines().count(), 13);
    EXPECT_EQ(memo->lines()[2], "三");
    EXPECT_EQ(memo->lines()[5], "");
    EXPECT_EQ(memo->lines()[12], "thirteenth");
    EXPECT_EQ(lstCondition->columns().column(0)->caption(), "Scheme");
    EXPECT_EQ(lstCondition->items().item(2)->caption(), "Third");
    EXPECT_EQ(lstCondition->items().count(), 3);
    EXPECT_EQ(lblName->caption(), "Name") << "an unknown property does not stop the rest";
    EXPECT_EQ(lblName->font().name(), "Tahoma");
    EXPECT_EQ(propertyText(*lblName, "Font.Color"), "clRed");
    EXPECT_EQ(propertyText(*lblName, "Font.Style"), "[fsBold]");
    EXPECT_EQ(loaded.front(), "frmBaseGene<TfrmBaseGene");
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "btnOk<btnOk"), loaded.end());
}

TEST_F(LanguageControllerTest, ExcludedComponentsKeepTheirTexts)
{
    StringList excluded{" BTNOK "};
    // Names in the exclusion list match regardless of case and surrounding blanks, so " BTNOK "
    // excludes btnOk.
    controller->setExcludeControls(&excluded);
    writeLanguageFile("CHS", "TfrmBaseGene.Lng", lng(R"(<f><btnOk Caption="OK" Hint="Run"/><lblName Caption="Name"/></f>)"));
    controller->setLangPackageName("TfrmBaseGene");
    controller->setActive(true);
    controller->GetReader().ReadComponentTree(*form);
    EXPECT_EQ(btnOk->caption(), "确定");
    EXPECT_EQ(btnOk->hint(), "执行");
    EXPECT_EQ(lblName->caption(), "Name");

    controller->ExcludeControls().clear(); // the open reader sees the change at once
    controller->GetReader().ReadComponentTree(*form);
    EXPECT_EQ(btnOk->caption(), "OK");
}

// Negative, very large and non-numeric indexes, an index on something that is not a list, unknown
// or empty path segments, events and Name are all skipped without error. Padding has a limit: the
// combo's Items_5000 and the memo's Lines_4096 add nothing, although the memo padded to index 12
// earlier. A collection accepts Items_0 as its item index.
TEST_F(LanguageControllerTest, SkipsAttributesItCannotFollow)
{
    const Event<void(Component&)> designed = btnOk->onClick;
    apply(lng(R"(<f>
  <cbo01 Items_-1="minus" Items_99999999="far" Items_5000="beyond padding" Items_123456789012345678901234567890="huge"/>
  <meNote Lines_4096="too far"/>
  <lstCondition Columns_9.Caption="no column" Items_x.Caption="no index" Font_1.Name="index on no list"
                Columns.Items_0.Caption="Scheme" Columns_0.NoSuch.Caption="x" Columns_0..Caption="x"/>
  <btnOk OnClick="FormDestroy" Name="renamed" Caption=" OK "/>
</f>)"));
    EXPECT_EQ(cbo01->items().count(), 10);
    EXPECT_EQ(cbo01->itemIndex(), 3);
    EXPECT_EQ(memo->lines().count(), 3);
    EXPECT_EQ(lstCondition->columns().column(0)->caption(), "Scheme") << "a collection takes an item index";
    EXPECT_EQ(lstCondition->columns().count(), 2);
    EXPECT_EQ(lstCondition->font().name(), "Tahoma") << "still the toolkit's default font";
    EXPECT_TRUE(btnOk->onClick == designed) << "a language file rewires no handler";
    EXPECT_EQ(btnOk->name(), "btnOk") << "nor renames a component";
    EXPECT_EQ(btnOk->caption(), " OK ") << "texts are set as they stand";
}

// SetPropertyByPath returns true only when it set the value. It accepts texts, nested paths,
// colour and cursor names, enumerations with surrounding blanks and integers. It returns false for
// text that is not a number, unknown names, a path through a text, an object-valued property, an
// event and an empty path.
TEST_F(LanguageControllerTest, SetPropertyByPathReportsWhatItCouldNotSet)
{
    struct {
        const char* desc;
        const char* path;
        const char* text;
        bool set;
    } cases[] = {
        {"a plain text", "Caption", "Name", true},
        {"a nested one", "Font.Name", "Arial", true},
        {"a colour by name", "Font.Color", "clBlue", true},
        {"a cursor by name", "Cursor", "crHandPoint", true},
        {"an enumeration with blanks", "Align", " alTop ", true},
        {"a number", "Tag", "7", true},
        {"not a number", "Tag", "seven", false},
        {"an unknown name", "NoSuch", "x", false},
        {"a path through a text", "Caption.Length", "1", false},
        {"an object", "Font", "Arial", false},
        {"an event", "OnClick", "btnOkClick", false},
        {"an empty path", "", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module::SetPropertyByPath(*lblName, c.path, c.text), c.set) << c.desc;
    EXPECT_EQ(propertyText(*lblName, "Cursor"), "crHandPoint");
    EXPECT_EQ(lblName->align(), Align::Top);
}

// A package name with "..", a subfolder or a backslash gives an empty FileName: activation throws
// and LookupMessage returns its default. A file placed one level above the language folders is
// therefore never read.
TEST_F(LanguageControllerTest, NeverReadsOutsideTheLanguageFolder)
{
    installation.dir().write("client/MultiLanguage/secret.Lng", lng("<f Caption=\"outside\"/>"));
    for (const char* name : {"../secret", "..", "sub/TfrmBaseGene", "..\\secret"}) {
        controller->setLangPackageName(name);
        EXPECT_EQ(controller->FileName(), "") << name;
        EXPECT_THROW(controller->setActive(true), LanguageControllerError) << name;
        EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, name, "f", "default"), "default") << name;
    }
    EXPECT_EQ(form->caption(), "条件");
}

// A FIFO stands where the language file should be. Lookup must return the default and activation
// must throw; if either tried to open the pipe for reading, the test would hang.
TEST_F(LanguageControllerTest, APipeNamedLikeALanguageFileDoesNotBlock)
{
    const std::string folder = installation.clientFolder() + "MultiLanguage/CHS/";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder + "TfrmBaseGene.Lng").c_str(), 0600), 0);
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sOption", "default"), "default");
    controller->setLangPackageName("TfrmBaseGene");
    EXPECT_THROW(controller->setActive(true), LanguageControllerError);
}

// LookupMessage reads the file on every call. It takes the first element with that name that has a
// Msg attribute, so the empty sDatePramError is passed over for the nested one. A name that is not
// an XML name, an XPath expression or an empty identifier gives the fallback. A rewritten file is
// seen at once, and an unparsable one gives the fallback.
TEST_F(LanguageControllerTest, LooksUpMessagesAnewEachTime)
{
    useCodePages("950");
    const std::string fallback = "判断日期的函数第一个参数错误";
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sDatePramError", fallback), fallback)
        << "no file";
    writeLanguageFile("CHT", "TfrmBaseGene.Lng",
                      lng(R"(<f><sDatePramError/><m><sDatePramError Msg="判斷日期"/></m><sOption Msg="選擇"/></f>)"));
    struct {
        const char* desc;
        const char* identifier;
        std::string expected;
    } cases[] = {
        {"the first element that has the text", "sDatePramError", "判斷日期"},
        {"another message", "sOption", "選擇"},
        {"no such message", "sEnvSetting", fallback},
        {"an identifier that is no XML name", "s Option", fallback},
        {"an XPath expression", "sOption or //*", fallback},
        {"an empty identifier", "", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", c.identifier, fallback), c.expected)
            << c.desc;
    writeLanguageFile("CHT", "TfrmBaseGene.Lng", lng(R"(<f><sOption Msg="changed"/></f>)"));
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sOption", fallback), "changed");
    writeLanguageFile("CHT", "TfrmBaseGene.Lng", "<f><sOption Msg=\"broken\"></f>");
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sOption", fallback), fallback);
}

TEST_F(LanguageControllerTest, WithoutALanguageFolderNamesAreUsedBare)
{
    // Code page 1252 has no language folder, so the file name is used bare and is resolved against
    // the working directory. WorkingFolder switches to the installation folder and restores the
    // old one in its destructor, even when an expectation fails.
    useCodePages("1252");
    struct WorkingFolder {
        explicit WorkingFolder(const std::filesystem::path& folder) : old(std::filesystem::current_path())
        {
            std::filesystem::current_path(folder);
        }
        ~WorkingFolder() { std::filesystem::current_path(old); }
        std::filesystem::path old;
    } working(installation.dir().path());
    installation.dir().write("TfrmBaseGene.Lng", lng(R"(<f><sOption Msg="bare"/></f>)"));
    controller->setLangPackageName("TfrmBaseGene");
    EXPECT_EQ(controller->FileName(), "TfrmBaseGene.Lng");
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sOption", "default"), "bare");
}

TEST_F(LanguageControllerTest, FindsFilesWhoseNamesDifferInCase)
{
    // The file name is upper case, yet both LookupMessage and the controller find it by the
    // mixed-case package name.
    writeLanguageFile("CHS", "TFRMBASEGENE.LNG", lng(R"(<f Caption="upper"><sOption Msg="found"/></f>)"));
    EXPECT_EQ(module::LookupMessage(TDesignType::dtClient, "TfrmBaseGene", "sOption", "default"), "found");
    controller->setLangPackageName("TfrmBaseGene");
    controller->setActive(true);
    controller->GetReader().ReadComponentTree(*form);
    EXPECT_EQ(form->caption(), "upper");
}

// ReadAttribute with a number applies only the attribute at that zero-based position: Caption is
// 0, Hint 1 and Tag 2, so 3 and -1 do nothing. By name, an unknown attribute also does nothing,
// and ReadAll applies every attribute. The factory returns a TCustomComboBoxRead for a combo box,
// but not for a button.
TEST_F(LanguageControllerTest, ReadersApplyAttributesByPositionOrName)
{
    const auto document = module::XmlDocument::parse(R"(<f><btnOk Caption="OK" Hint="Run" Tag="4"/><cbo01/></f>)");
    const module::XmlElement element = document.findElement("btnOk");
    auto reader = module::TReaderFactory::CreateReader(btnOk, element);
    reader->ReadAttribute(1);
    EXPECT_EQ(btnOk->hint(), "Run");
    EXPECT_EQ(btnOk->caption(), "确定") << "only the attribute at that position";
    reader->ReadAttribute(std::string_view("Tag"));
    EXPECT_EQ(btnOk->tag(), 4);
    reader->ReadAttribute(3);
    reader->ReadAttribute(-1);
    reader->ReadAttribute(std::string_view("NoSuch"));
    EXPECT_EQ(btnOk->caption(), "确定");
    reader->ReadAll();
    EXPECT_EQ(btnOk->caption(), "OK");

    const auto comboReader = module::TReaderFactory::CreateReader(cbo01, document.findElement("cbo01"));
    EXPECT_NE(dynamic_cast<module::TCustomComboBoxRead*>(comboReader.get()), nullptr);
    EXPECT_EQ(dynamic_cast<module::TCustomComboBoxRead*>(reader.get()), nullptr);
}
