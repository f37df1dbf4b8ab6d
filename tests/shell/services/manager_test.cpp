/*
 * Tests the manager object that a form reaches by member names. It hands out one Counter, one
 * Validator and one F2Window object, reports a read-only ProductID, answers GetSysInfo from a
 * company's settings and GetMessage from a catalogue in the language of the interface code page.
 * It passes CallHelp to the context's showHelp hook and can be registered under a class name for
 * standalone creation. A last test reads package folders, the data folder and the code page from
 * the server's ini file through ServicesConfig::fromServerSettings.
 */
#include "services_fixture.h"

#include "shell/services/services_context.h"

#include <corvane/class_registry.h>

#include <gtest/gtest.h>

#include <map>

namespace corvane::test {
namespace {

using erpdb::Backend;

class ManagerTest : public ServicesTest {};

TEST_P(ManagerTest, HandsOutOneOfEachServiceObject)
{
    struct {
        const char* member;
        const char* className;
    } cases[] = {
        {"Com_Counter", "VantorWorkCenter.Counter"},
        {"Com_Validator", "VantorWorkCenter.Validator"},
        {"Com_F2Window", "VantorWorkCenter.F2Window"},
    };
    for (const auto& c : cases) {
        const Variant first = invokeMember(manager(), c.member);
        ASSERT_TRUE(first.asDispatch()) << c.member;
        EXPECT_EQ(first.asDispatch()->className(), c.className);
        // Repeated calls return the same object, not a new one each time.
        EXPECT_EQ(invokeMember(manager(), c.member), first) << "the same object every time";
        // These members take no arguments.
        EXPECT_THROW(invokeMember(manager(), c.member, {1}), DispatchError) << c.member;
    }
    EXPECT_EQ(getMember(manager(), "ProductID"), Variant(9));
    // Member names match regardless of case, and the property can also be invoked as a method.
    EXPECT_EQ(invokeMember(manager(), "productid"), Variant(9));
    // ProductID cannot be set on the manager.
    EXPECT_THROW(setMember(manager(), "ProductID", 3), DispatchError);
}

TEST_P(ManagerTest, GetSysInfoGivesNamesOverValues)
{
    // The answer is two-dimensional: index 0 of the first dimension holds the setting names and
    // index 1 their values, one column per setting.
    const Variant info = invokeMember(counter(), "GetSysInfo", {"DEMO"});
    ASSERT_EQ(info.dimensions(), 2);
    EXPECT_EQ(info.bounds(1), (ArrayBounds{0, 1}));
    EXPECT_EQ(info.lowBound(2), 0);
    std::map<std::string, std::string> settings;
    for (std::int32_t i = 0; i <= info.highBound(2); ++i)
        settings[info.at(0, i).toText()] = info.at(1, i).toText();
    // The seeded DEMO company has nine settings, and name lookup keeps their case, as "Sys001" and
    // "SYS010" show.
    EXPECT_EQ(settings.size(), 9u);
    EXPECT_EQ(settings["KWT002"], "科维示范股份有限公司");
    EXPECT_EQ(settings["Sys001"], "1");
    EXPECT_EQ(settings["Sys002"], "/");
    EXPECT_EQ(settings["SYS010"], "");
    EXPECT_EQ(settings["SYS026"], "1");
    EXPECT_EQ(settings["SYS181"], "Y");

    // A company without settings of its own still answers two rows, with no columns.
    database().connection().execute("INSERT INTO companies (company_id, name) VALUES ('EMPTY', 'x')");
    const Variant none = invokeMember(counter(), "GetSysInfo", {"EMPTY"});
    EXPECT_EQ(none.bounds(1), (ArrayBounds{0, 1}));
    // Both rows are still present but there are no columns.
    EXPECT_EQ(none.bounds(2).count(), 0);

    // An unknown company, an array argument and a missing argument are all errors.
    EXPECT_THROW(invokeMember(counter(), "GetSysInfo", {"NOPE"}), DispatchError);
    EXPECT_THROW(invokeMember(counter(), "GetSysInfo", {texts({"DEMO"})}), DispatchError);
    EXPECT_THROW(invokeMember(counter(), "GetSysInfo"), DispatchError);
}

TEST_P(ManagerTest, GetMessageAnswersInTheInterfaceLanguage)
{
    struct {
        const char* codePage;
        const char* text;
    } cases[] = {
        {"936", "作业已提交，请求单号：%s"},
        {"950", "作業已提交，請求單號：%s"},
        {"437", "The job was submitted. Request number: %s"},
        {"1252", "The job was submitted. Request number: %s"},
    };
    for (const auto& c : cases) {
        // Code page 936 gives simplified text, 950 traditional text, and any other page English.
        const Variant m = managerWithCodePage(c.codePage);
        EXPECT_EQ(invokeMember(m, "GetMessage", {"I", "000004"}), Variant(c.text)) << c.codePage;
        // A numeric 4 is taken as the code "000004".
        EXPECT_EQ(invokeMember(m, "GetMessage", {"I", 4}), Variant(c.text)) << c.codePage;
    }
    // Wide-string arguments are accepted like narrow ones.
    EXPECT_EQ(invokeMember(manager(), "GetMessage", {u"E", u"000006"}), Variant("无法连接应用服务器！"));
}

TEST_P(ManagerTest, GetMessageNamesACodeOutsideTheCatalogue)
{
    EXPECT_EQ(invokeMember(manager(), "GetMessage", {"E", "999999"}),
              Variant("Can not Get Message\rType= E, ID= 999999 "));
    // A short code is padded to six digits in the reply, "1" becoming "000001".
    EXPECT_EQ(invokeMember(manager(), "GetMessage", {"Z", "1"}), Variant("Can not Get Message\rType= Z, ID= 000001 "));

    struct {
        const char* desc;
        Variant type;
        Variant number;
    } bad[] = {
        {"two letters", "EE", "000001"},
        {"no letter", "", "000001"},
        {"lower case", "e", "000001"},
        {"negative", "E", "-000004"},
        {"not a number", "E", "abc"},
        {"seven digits", "E", "1234567"},
        {"number as array", "E", texts({"1"})},
        {"type as array", texts({"E"}), "1"},
        {"negative integer", "E", -4},
    };
    // The type must be one upper-case letter and the number a non-negative value of at most six
    // digits.
    for (const auto& c : bad)
        EXPECT_THROW(invokeMember(manager(), "GetMessage", {c.type, c.number}), DispatchError) << c.desc;
}

TEST_P(ManagerTest, CallHelpHandsTheTopicToTheShell)
{
    std::vector<std::string> shown;
    managerObject().context().showHelp = [&](const std::string& subsystem, const std::string& topic) {
        shown.push_back(subsystem + "|" + topic);
    };
    // The argument is a two-element array: subsystem, then topic.
    invokeMember(manager(), "CallHelp", {texts({"BAN", "1120000"})});
    EXPECT_EQ(shown, std::vector<std::string>{"BAN|1120000"});

    EXPECT_THROW(invokeMember(manager(), "CallHelp", {"BAN"}), DispatchError);
    EXPECT_THROW(invokeMember(manager(), "CallHelp", {texts({"BAN"})}), DispatchError);
    EXPECT_THROW(invokeMember(manager(), "CallHelp", {Variant::arrayOf({"BAN", texts({"x"})})}), DispatchError);
    // Rejected calls never reach the hook.
    EXPECT_EQ(shown.size(), 1u);

    managerObject().context().showHelp = nullptr;
    // With no hook set, CallHelp does nothing and does not fail.
    EXPECT_NO_THROW(invokeMember(manager(), "CallHelp", {texts({"BAN", "1120000"})}));
}

TEST_P(ManagerTest, StandaloneFormsCreateTheManagerByName)
{
    shell::ServicesConfig config;
    config.database = sandbox().config();
    // The session is user 796 of DEMO on this test's database.
    shell::registerManagerClass(config, {"796", "DEMO", dbName()});
    const Variant created = createObject(shell::ManagerClassName);
    EXPECT_EQ(invokeMember(created, "GetMessage", {"R", "200235"}), Variant("条件方案还原失败！"));
    // Unregisters so that the class name does not stay registered for later tests.
    ClassRegistry::instance().unregisterClass(shell::ManagerClassName);
}

INSTANTIATE_TEST_SUITE_P(Backends, ManagerTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

TEST(ServicesConfig, PackageFoldersLieBelowTheServerPath)
{
    TempDir dir;
    // The four entries cover a relative name, a backslash-rooted path, an absolute path and a
    // double-slash share path.
    dir.write("CorvaneS.ini", "[WorkDLLPath]\nA=S_PKG\nB=\\Extra\\Pkg\nC=/opt/pkg\nD=//server/share/pkg\n"
                              "[ERP Database]\nDataFolder=erp\n");
    const auto config = shell::ServicesConfig::fromServerSettings(dir.path(), "950");
    // A relative or backslash-rooted entry is placed below the server path with separators turned
    // to "/"; the other two are kept as given.
    const std::vector<std::filesystem::path> expected = {dir.path() / "S_PKG", dir.path() / "Extra/Pkg", "/opt/pkg",
                                                         "//server/share/pkg"};
    EXPECT_EQ(config.packageFolders, expected);
    // DataFolder is likewise read relative to the server path.
    EXPECT_EQ(config.database.dataFolder, dir.path() / "erp");
    EXPECT_EQ(config.uiCodePage, "950");

    TempDir empty;
    // Without an ini file the only package folder is S_PKG below the server path.
    EXPECT_EQ(shell::ServicesConfig::fromServerSettings(empty.path(), "936").packageFolders,
              std::vector<std::filesystem::path>{empty.path() / "S_PKG"});
}

} // namespace
} // namespace corvane::test
