// The main of every test binary: Qt (where a test uses it) on its offscreen platform,
// and the registry, home and temporary folders pointed away from the real ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A test that needs a registry file sets CORVANE_REGISTRY itself; by default none
    // exists, so no test reads the machine's /etc/corvane.
    std::string sandbox = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/corvane-home-XXXXXX";
    if (mkdtemp(sandbox.data())) {
        setenv("HOME", sandbox.c_str(), 1);
        setenv("CORVANE_REGISTRY", (sandbox + "/no-registry.ini").c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
