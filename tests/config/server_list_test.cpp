/*
 * Checks how parseServerEntry splits a ComputerName entry into address, port and in-process flag,
 * and how TCorvaneIniC turns the settings into its ServerList and its two-dimensional Servers
 * array, with the default port filling in wherever an entry names none.
 */
#include "support/temp_installation.h"
#include "config/corvane_ini_c.h"
#include "config/server_list.h"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

using test::TempInstallation;

TEST(ServerList, EachEntryNamesItsServerAndWhetherItIsInProcess)
{
    const struct {
        const char* desc;
        const char* entry;
        std::string address;
        int port;
        bool inProcess;
    } cases[] = {
        {"the in-process entry", "inprocess", "inprocess", 211, true},
        {"the in-process entry, any case", " InProcess ", "InProcess", 211, true},
        {"127.0.0.1 alone, as older settings files mean the in-process server", "127.0.0.1", "127.0.0.1", 211, true},
        {"127.0.0.1 with a port: a server process on this machine", "127.0.0.1:2110", "127.0.0.1", 2110, false},
        {"localhost: a server process on this machine", "localhost", "localhost", 211, false},
        {"a host with its own port", "app02:2110", "app02", 2110, false},
        {"an IPv6 address with a port", "[fd00::5]:2110", "[fd00::5]", 2110, false},
        {"an IPv6 address in brackets alone", "[::1]", "[::1]", 211, false},
        {"an IPv6 address without brackets", "fd00::5", "[fd00::5]", 211, false},
        {"a port that is no number stays in the address", "app02:http", "app02:http", 211, false},
        {"a port beyond 65535 stays in the address", "app02:70000", "app02:70000", 211, false},
        {"a port of 0 stays in the address", "app02:0", "app02:0", 211, false},
        {"no host before the port", ":2110", ":2110", 211, false},
        {"an empty entry", "", "", 211, false},
    };
    for (const auto& c : cases) {
        // 211 is the port given to entries with no usable one: a port that is not a number, past
        // 65535 or 0 leaves the whole text as the address, and a bare IPv6 address gains brackets.
        const ServerEntry entry = parseServerEntry(c.entry, 211);
        EXPECT_EQ(entry.address, c.address) << c.desc;
        EXPECT_EQ(entry.port, c.port) << c.desc;
        EXPECT_EQ(entry.inProcess, c.inProcess) << c.desc;
    }
}

TEST(ServerList, ComputerNameListsServersWithTheirOwnPorts)
{
    const TempInstallation install;
    // ServerPort 8211 applies only to entries without a port of their own; the trailing ';' adds
    // no fourth entry.
    install.dir().write("client/CorvaneC.ini",
                        "[Server Information]\nComputerName = app01;[fd00::5]:2110;inprocess;\nServerPort = 8211\n");
    const TCorvaneIniC client;
    ASSERT_EQ(client.ServerList.size(), 3u);
    EXPECT_EQ(client.ServerList[0].address, "app01");
    EXPECT_EQ(client.ServerList[0].port, 8211);
    EXPECT_EQ(client.ServerList[1].address, "[fd00::5]");
    EXPECT_EQ(client.ServerList[1].port, 2110);
    EXPECT_TRUE(client.ServerList[2].inProcess);
    // The array the form reads holds the same addresses and ports.
    EXPECT_EQ(client.Servers.at(0, 1), Variant("[fd00::5]"));
    EXPECT_EQ(client.Servers.at(1, 1), Variant(2110));
    EXPECT_EQ(client.Servers.at(1, 2), Variant(8211));
}

TEST(ServerList, WithoutSettingsTheClientUsesTheInProcessServer)
{
    const TempInstallation install;
    const TCorvaneIniC client;
    // Without settings there is a single in-process entry, addressed 127.0.0.1.
    ASSERT_EQ(client.ServerList.size(), 1u);
    EXPECT_TRUE(client.ServerList[0].inProcess);
    EXPECT_EQ(client.ServerList[0].address, "127.0.0.1");
}

} // namespace
} // namespace corvane::config
