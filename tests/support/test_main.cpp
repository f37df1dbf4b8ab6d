// The main of every test binary: Qt (where a test uses it) on its offscreen platform,
// and the registry, home and temporary folders pointed away from the real ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A test that needs a registry file sets CORVANE_REGISTRY itself; by default none
    // exists, so no test reads the machine's /etc/corvane.
    std::string sandbox = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/corvane-home-XXXXXX";
    const bool made = mkdtemp(sandbox.data()) != nullptr;
    if (made) {
        setenv("HOME", sandbox.c_str(), 1);
        setenv("CORVANE_REGISTRY", (sandbox + "/no-registry.ini").c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The home folder is this process's own: it goes with it.
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(sandbox, ignored);
    }
    return result;
}
