/*
 * Checks the registry emulation, which reads keys and values from an INI-style file. The file's
 * path comes from CORVANE_REGISTRY, or from a fixed default under /etc when the variable is unset
 * or empty. Section names act as key paths. Lookups are expected to ignore ASCII case, accept
 * either separator, drop a leading root key name and outer or doubled separators, and match only a
 * whole section. The file is read again on every open, so the tests point the variable at
 * temporary files and rewrite them between opens.
 */
#include "platform/registry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using corvane::platform::RegistryKey;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

TEST(Registry, FileComesFromTheEnvironmentElseEtc)
{
    {
        ScopedEnv env("CORVANE_REGISTRY", "/somewhere/registry.ini");
        EXPECT_EQ(corvane::platform::registryFilePath(), "/somewhere/registry.ini");
    }
    {
        // An empty value is treated like an unset variable.
        ScopedEnv env("CORVANE_REGISTRY", "");
        EXPECT_EQ(corvane::platform::registryFilePath(), "/etc/corvane/registry.ini");
    }
    ScopedEnv env("CORVANE_REGISTRY", nullptr);
    EXPECT_EQ(corvane::platform::registryFilePath(), "/etc/corvane/registry.ini");
}

TEST(Registry, MatchesKeyPathsWithoutCaseAndEitherSeparator)
{
    TempDir dir;
    // dir.write returns the path of the file it wrote, and that path becomes the variable's value.
    ScopedEnv env("CORVANE_REGISTRY", dir.write("registry.ini", "[Software\\KWT\\Corvane]\n"
                                                                "ClientPath=/opt/corvane/client\n"
                                                                "ServerPath=/opt/corvane/server/\n"
                                                                "ProfileType=0\n"
                                                                "[Software/QELM/Ostrand]\n"
                                                                "Folder=/srv/ostrand\n"
                                                                "[Classes]\n"
                                                                "ReportCounterS.dmReportCounter=appserver.so;create\n"
                                                                "[Software\\Empty]\n")
                                        .string());
    struct {
        const char* desc;
        const char* keyPath;
        const char* valueName;
        std::optional<std::string> expected;
    } cases[] = {
        {"as written", "Software\\KWT\\Corvane", "ClientPath", "/opt/corvane/client"},
        {"other case", "SOFTWARE\\kwt\\corvane", "clientpath", "/opt/corvane/client"},
        {"slashes", "Software/KWT/Corvane", "ServerPath", "/opt/corvane/server/"},
        {"slashes in the file, backslashes asked", "Software\\QELM\\Ostrand", "Folder", "/srv/ostrand"},
        {"root key and outer separators", "HKEY_LOCAL_MACHINE\\Software\\KWT\\Corvane\\", "ProfileType", "0"},
        {"leading separator", "\\Software\\KWT\\Corvane", "ProfileType", "0"},
        {"doubled separator", "Software\\\\KWT\\Corvane", "ProfileType", "0"},
        {"class section, value with a semicolon", "Classes", "reportcounters.dmreportcounter", "appserver.so;create"},
        {"missing value", "Software\\KWT\\Corvane", "Nothing", std::nullopt},
    };
    // The "Classes" section shows that a value keeps everything after the first '=', semicolon
    // included, and that its value name is also matched without case.
    for (const auto& c : cases) {
        const auto key = RegistryKey::open(c.keyPath);
        ASSERT_TRUE(key) << c.desc;
        EXPECT_EQ(key->readString(c.valueName), c.expected) << c.desc;
    }
    // A key without values exists; a parent or a child of a key does not.
    EXPECT_TRUE(RegistryKey::open("software\\empty"));
    // "Software\KWT" is only a prefix of a section name, so it is no key, and "CorvaneX" shows
    // that matching is not by prefix.
    EXPECT_FALSE(RegistryKey::open("Software\\KWT"));
    EXPECT_FALSE(RegistryKey::open("Software\\KWT\\Corvane\\Sub"));
    EXPECT_FALSE(RegistryKey::open("Software\\KWT\\CorvaneX"));
    // The Corvane section holds ClientPath, ServerPath and ProfileType.
    EXPECT_EQ(RegistryKey::open("Software\\KWT\\Corvane")->values().size(), 3u);
}

TEST(Registry, ReadsTheFileAgainOnEveryOpen)
{
    TempDir dir;
    const auto file = dir.path() / "registry.ini";
    ScopedEnv env("CORVANE_REGISTRY", file.string());
    // With no file at all, open fails instead of throwing.
    EXPECT_FALSE(RegistryKey::open(corvane::platform::CorvaneKeyPath)) << "no file";

    dir.write("registry.ini", "[Software\\KWT\\Corvane]\nClientPath=/a\n");
    EXPECT_EQ(RegistryKey::open(corvane::platform::CorvaneKeyPath)->readString("ClientPath"), "/a");

    dir.write("registry.ini", "[Software\\KWT\\Corvane]\nClientPath=/b\n");
    EXPECT_EQ(RegistryKey::open(corvane::platform::CorvaneKeyPath)->readString("ClientPath"), "/b");

    const auto other = dir.write("other.ini", "[Software\\KWT\\Corvane]\nClientPath=/c\n");
    // A second ScopedEnv on the same variable points it at another file, and the next open reads
    // that file.
    ScopedEnv moved("CORVANE_REGISTRY", other.string());
    EXPECT_EQ(RegistryKey::open(corvane::platform::CorvaneKeyPath)->readString("ClientPath"), "/c");
}
