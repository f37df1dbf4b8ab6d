/*
 * Tests the settings readers TCorvaneIniC and TCorvaneIniS, which find their folders through the
 * registry file of a TempInstallation, read CorvaneC.ini or CorvaneS.ini from there, and derive
 * code pages, kinds, the server array, package folders and the reports folder. CORVANE_CODEPAGE
 * gives the system code page and is set per test with ScopedEnv. Each case builds a fresh
 * installation and new readers, so files written for one case cannot leak into the next.
 */
#include "support/temp_installation.h"
#include "config/corvane_ini_c.h"
#include "config/corvane_ini_s.h"
#include "config/report_files.h"
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::config {
namespace {

using namespace std::string_literals;
using test::ScopedEnv;
using test::TempInstallation;

// Reads the address at index 0 of the first dimension for each column of the second; an empty
// Servers gives no addresses.
std::vector<std::string> addressesOf(const Variant& servers)
{
    std::vector<std::string> addresses;
    if (servers.isEmpty())
        return addresses;
    for (std::int32_t i = servers.lowBound(2); i <= servers.highBound(2); ++i)
        addresses.push_back(servers.at(0, i).toText());
    return addresses;
}

TEST(CorvaneIniTest, WithoutRegistryEverythingStaysAtItsDefault)
{
    const ScopedEnv codePage("CORVANE_CODEPAGE", "950");
    // the test main points CORVANE_REGISTRY at a file that does not exist
    const TCorvaneIniC client;
    // With no registry no folder is known: the interface code page follows the system's 950, the
    // database keeps 936 and both kinds are 2.
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.IniFileName, "");
    EXPECT_EQ(client.ProfileType, "0");
    EXPECT_EQ(client.SystemCodePage, "950");
    EXPECT_EQ(client.UICodePage, "950");
    EXPECT_EQ(client.DBCodePage, "936");
    EXPECT_EQ(client.UIKind, 2);
    EXPECT_EQ(client.DBKind, 2);
    EXPECT_TRUE(client.Servers.isEmpty());

    const TCorvaneIniS server;
    EXPECT_EQ(server.ServerPath, "");
    EXPECT_TRUE(server.PackageFolders.empty());
}

TEST(CorvaneIniTest, CodePagesAndKindsFollowTheSettings)
{
    // 1252 is shown as 437, and the kinds depend on the pair of pages: a 950 interface on a 936
    // database gives 2 and 2, on a 950 database 2 and 0, while a 936 interface on a 950 system
    // gives 4 and 0.
    struct {
        const char* desc;
        const char* systemCodePage; // CORVANE_CODEPAGE
        const char* settings;       // [CodePage] lines
        const char* wantSystem;
        const char* wantUI;
        const char* wantDB;
        int wantUIKind;
        int wantDBKind;
    } cases[] = {
        {"code page 1252 without settings", "1252", "", "437", "437", "936", 0, 0},
        {"GBK system without settings", "936", "", "936", "936", "936", 0, 0},
        {"Big5 system without settings", "950", "", "950", "950", "936", 2, 2},
        {"Big5 interface on a GBK database", "936", "UICodePage=950\nDBCodePage=936\n", "936", "950", "936", 2, 2},
        {"GBK interface on a Big5 system", "950", "UICodePage=936\n", "950", "936", "936", 4, 0},
        {"GBK interface on a Big5 database", "936", "DBCodePage=950\n", "936", "936", "950", 0, 1},
        {"Big5 interface on a Big5 database", "936", "UICodePage=950\nDBCodePage=950\n", "936", "950", "950", 2, 0},
        {"English interface", "950", "UICodePage=437\n", "950", "437", "936", 0, 0},
    };
    for (const auto& c : cases) {
        const TempInstallation install;
        const ScopedEnv codePage("CORVANE_CODEPAGE", c.systemCodePage);
        const std::string settings = std::string("[CodePage]\n") + c.settings;
        install.dir().write("client/CorvaneC.ini", settings);
        install.dir().write("server/CorvaneS.ini", settings);

        const TCorvaneIniC client;
        const TCorvaneIniS server;
        // Both readers derive the code pages from the same [CodePage] lines by the same rules, so
        // one loop checks them through the common CorvaneIni base.
        for (const CorvaneIni* reader : {static_cast<const CorvaneIni*>(&client), static_cast<const CorvaneIni*>(&server)}) {
            EXPECT_EQ(reader->SystemCodePage, c.wantSystem) << c.desc;
            EXPECT_EQ(reader->UICodePage, c.wantUI) << c.desc;
            EXPECT_EQ(reader->DBCodePage, c.wantDB) << c.desc;
            EXPECT_EQ(reader->UIKind, c.wantUIKind) << c.desc;
            EXPECT_EQ(reader->DBKind, c.wantDBKind) << c.desc;
        }
    }
}

TEST(CorvaneIniTest, ServersComeFromComputerNameAndServerPort)
{
    // Only one trailing ';' is dropped and empty middle addresses are kept; a blank name gives no
    // array at all, so its wantPort is never checked; a port that is no number or too large falls
    // back to 211.
    struct {
        const char* desc;
        const char* settings; // lines of [Server Information]; nullptr: no file at all
        std::vector<std::string> wantAddresses;
        int wantPort;
    } cases[] = {
        {"no settings file", nullptr, {"127.0.0.1"}, 211},
        {"no keys", "", {"127.0.0.1"}, 211},
        {"two addresses ended by ';' without a port", "ComputerName=10.0.0.1;10.0.0.2;", {"10.0.0.1", "10.0.0.2"}, 211},
        {"one address and a port", "ComputerName= app01 \nServerPort=8211", {"app01"}, 8211},
        {"empty middle address kept", "ComputerName=a;;b", {"a", "", "b"}, 211},
        {"only one trailing ';' is dropped", "ComputerName=a;;", {"a", ""}, 211},
        {"empty name", "ComputerName=", {}, 0},
        {"only a separator", "ComputerName= ; ", {}, 0},
        {"port that is not a number", "ComputerName=a\nServerPort=http", {"a"}, 211},
        {"port beyond an integer", "ComputerName=a\nServerPort=99999999999999999999", {"a"}, 211},
    };
    for (const auto& c : cases) {
        const TempInstallation install;
        if (c.settings)
            install.dir().write("client/CorvaneC.ini", std::string("[Server Information]\n") + c.settings + "\n");

        const TCorvaneIniC client;
        EXPECT_EQ(addressesOf(client.Servers), c.wantAddresses) << c.desc;
        // An empty address list means no array, not an empty one.
        if (c.wantAddresses.empty()) {
            EXPECT_TRUE(client.Servers.isEmpty()) << c.desc;
            continue;
        }
        // The first dimension runs 0..1 for address and port, the second has one column per
        // address.
        ASSERT_EQ(client.Servers.dimensions(), 2) << c.desc;
        EXPECT_EQ(client.Servers.bounds(1), (ArrayBounds{0, 1})) << c.desc;
        EXPECT_EQ(client.Servers.bounds(2), (ArrayBounds{0, static_cast<std::int32_t>(c.wantAddresses.size()) - 1}))
            << c.desc;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.wantAddresses.size()); ++i)
            EXPECT_EQ(client.Servers.at(1, i), Variant(c.wantPort)) << c.desc;
    }
}

TEST(CorvaneIniTest, FoldersFromTheRegistryUseSlashesAndEndWithOne)
{
    const TempInstallation install;
    const std::string base = install.dir().folder();
    // Backslashes in the registry paths become slashes and a final slash is added; the client
    // settings file is then read from client/sub.
    install.setRegistry({"ClientPath=" + base + "client\\sub", "ServerPath=" + base + "server"});
    install.dir().write("client/sub/CorvaneC.ini", "[Server Information]\nComputerName=from-file\n");

    const TCorvaneIniC client;
    EXPECT_EQ(client.ClientPath, base + "client/sub/");
    EXPECT_EQ(client.ProfileFolder, base + "client/sub/");
    EXPECT_EQ(client.IniFileName, base + "client/sub/CorvaneC.ini");
    EXPECT_EQ(addressesOf(client.Servers), std::vector<std::string>{"from-file"});

    const TCorvaneIniS server;
    EXPECT_EQ(server.ServerPath, base + "server/");
    EXPECT_EQ(server.IniFileName, base + "server/CorvaneS.ini");
}

TEST(CorvaneIniTest, PerUserProfileIsReadWhenPresentElseTheSharedFile)
{
    const TempInstallation install;
    install.setRegistry({"ClientPath=" + install.clientFolder(), "ProfileType=1"});
    install.dir().write("client/CorvaneC.ini", "[CodePage]\nUICodePage=936\n");
    // The per-user profile folder is named after the first 31 characters of the login name.
    const std::string profile = install.clientFolder() + "Profile/" + platform::loginName().substr(0, 31) + "/";

    {
        // Before the per-user file exists the shared file is read, even with ProfileType 1.
        const TCorvaneIniC shared;
        EXPECT_EQ(shared.ProfileType, "1");
        EXPECT_EQ(shared.ProfileFolder, install.clientFolder()) << "no profile file: the shared one";
        EXPECT_EQ(shared.UICodePage, "936");
    }
    install.dir().write("client/Profile/" + platform::loginName().substr(0, 31) + "/CorvaneC.ini",
                        "[CodePage]\nUICodePage=950\n");
    const TCorvaneIniC personal;
    EXPECT_EQ(personal.ProfileFolder, profile);
    EXPECT_EQ(personal.IniFileName, profile + "CorvaneC.ini");
    EXPECT_EQ(personal.UICodePage, "950");
}

TEST(CorvaneIniTest, SettingsFileNameIsFoundWithoutRegardToCase)
{
    const TempInstallation install;
    // The file name and its section and key names all match without regard to case.
    install.dir().write("client/CORVANEC.INI", "[codepage]\nuicodepage=950\n");
    const TCorvaneIniC client;
    EXPECT_EQ(client.IniFileName, install.clientFolder() + "CORVANEC.INI");
    EXPECT_EQ(client.UICodePage, "950");
}

TEST(CorvaneIniTest, EmptyInstallationFolderReadsNothing)
{
    const TempInstallation install;
    // Empty folders read nothing even with ProfileType 1, and no default server is added.
    install.setRegistry({"ClientPath=", "ServerPath=", "ProfileType=1"});
    const TCorvaneIniC client;
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.IniFileName, "");
    EXPECT_TRUE(client.Servers.isEmpty());
    const TCorvaneIniS server;
    EXPECT_EQ(server.ServerPath, "");
    EXPECT_EQ(server.IniFileName, "");
    EXPECT_TRUE(server.PackageFolders.empty());
}

TEST(CorvaneIniTest, BadSettingsFilesGiveTheDefaults)
{
    std::string binary;
    // 4096 bytes of a fixed pattern, the same on each run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37 + 11) % 256);
    const std::string longLine(1 << 20, 'x');
    // A 1 MiB line does not stop later lines from being read, but a key under a 1 MiB section name
    // is ignored, and text after a NUL does not spoil the value before it; whatever the damage,
    // the server list falls back to 127.0.0.1.
    struct {
        const char* desc;
        std::string content;
        const char* wantUI;
    } cases[] = {
        {"empty file", "", "936"},
        {"binary junk", binary, "936"},
        {"a 1 MiB line, then the code page", "[CodePage]\nDBCodePage=" + longLine + "\nUICodePage=950\n", "950"},
        {"a 1 MiB section name", "[" + longLine + "]\nUICodePage=950\n", "936"},
        {"a 1 MiB line without newline", longLine, "936"},
        {"NUL inside a line", "[CodePage]\nUICodePage=950\0\nx"s, "950"},
    };
    const ScopedEnv codePage("CORVANE_CODEPAGE", "936");
    for (const auto& c : cases) {
        const TempInstallation install;
        install.dir().write("client/CorvaneC.ini", c.content);
        const TCorvaneIniC client;
        EXPECT_EQ(client.UICodePage, c.wantUI) << c.desc;
        EXPECT_EQ(addressesOf(client.Servers), std::vector<std::string>{"127.0.0.1"}) << c.desc;
    }
}

TEST(CorvaneIniTest, PackageFoldersAreResolvedAgainstTheServerFolder)
{
    // With no section or an empty one the default is S_PKG under the server folder; a single
    // leading slash or backslash still means relative, a drive letter, a network path or two
    // slashes keep a folder absolute, and folders come in section order whatever their keys.
    struct {
        const char* desc;
        const char* section; // lines of [WorkDLLPath]; nullptr: no section
        std::vector<std::string> want; // "~" stands for ServerPath
    } cases[] = {
        {"no section", nullptr, {"~S_PKG/"}},
        {"empty section", "", {"~S_PKG/"}},
        {"relative folder", "a=pkg", {"~pkg/"}},
        {"one leading backslash", "a=\\pkg", {"~pkg/"}},
        {"one leading slash", "a=/pkg", {"~pkg/"}},
        {"nested with backslashes", "a=lib\\S_PKG\\", {"~lib/S_PKG/"}},
        {"drive letter kept", "a=D:\\Corvane\\pkg", {"D:/Corvane/pkg/"}},
        {"network path kept", "a=\\\\srv\\share\\pkg", {"//srv/share/pkg/"}},
        {"absolute folder written with two slashes", "a=//opt/corvane/pkg/", {"//opt/corvane/pkg/"}},
        {"empty value", "a=", {"~"}},
        {"section order, key names unused", "z=one\nA=two\nm=\\three", {"~one/", "~two/", "~three/"}},
    };
    for (const auto& c : cases) {
        const TempInstallation install;
        if (c.section)
            install.dir().write("server/CorvaneS.ini", std::string("[WorkDLLPath]\n") + c.section + "\n");
        const TCorvaneIniS server;
        std::vector<std::string> want;
        for (std::string folder : c.want) {
            // Expands the ~ to this installation's server folder.
            if (folder.starts_with("~"))
                folder = install.serverFolder() + folder.substr(1);
            want.push_back(folder);
        }
        EXPECT_EQ(server.PackageFolders, want) << c.desc;

        // copyPackageFoldersTo replaces the list's old content rather than appending to it.
        std::vector<std::string> list{"stale"};
        server.copyPackageFoldersTo(list);
        EXPECT_EQ(list, want) << c.desc;
    }
}

TEST(CorvaneIniTest, ReportsLieInOneFolderPerCompanyUserAndKey)
{
    // The [Reports] Folder is resolved like a package folder: relative under the server folder,
    // absolute with two slashes, Reports when not set.
    const struct {
        const char* desc;
        const char* settings;
        const char* want; // "~" stands for ServerPath
    } cases[] = {
        {"not set", "", "~Reports/"},
        {"relative", "[Reports]\nFolder = out\\reports\n", "~out/reports/"},
        {"absolute, written with two slashes", "[Reports]\nFolder = //var/corvane/reports\n", "//var/corvane/reports/"},
    };
    for (const auto& c : cases) {
        const TempInstallation install;
        install.dir().write("server/CorvaneS.ini", c.settings);
        const TCorvaneIniS server;
        std::string want = c.want;
        if (want.starts_with("~"))
            want = install.serverFolder() + want.substr(1);
        EXPECT_EQ(server.ReportsFolder, want) << c.desc;
    }

    // The report folder is base/company/user/key; the file name is upper-cased with its extension
    // kept.
    EXPECT_EQ(reportFolder("/r", "DEMO", "796", "202412150001"), std::filesystem::path("/r/DEMO/796/202412150001"));
    EXPECT_EQ(reportFile("/r/DEMO/796/0001", "banklist", "pdf"), std::filesystem::path("/r/DEMO/796/0001/BANKLIST.pdf"));
    // Each part names exactly one folder.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb"})
        EXPECT_EQ(reportFolder("/r", "DEMO", bad, "0001"), std::nullopt) << bad;
    // Any part that is empty, a dot name, or holds a separator or newline gives no folder, and so
    // does an empty base.
    EXPECT_EQ(reportFolder("", "DEMO", "796", "0001"), std::nullopt);
}

} // namespace
} // namespace corvane::config
