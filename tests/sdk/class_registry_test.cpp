/*
 * Tests how ClassRegistry creates automation objects by name. It uses factories registered in
 * process, or shared libraries listed under [Classes] in the file that CORVANE_REGISTRY names.
 * Class names match without case. Each failure throws DispatchError with a message naming the
 * class and the cause.
 */
#include <corvane/class_registry.h>

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using corvane::ClassRegistry;
using corvane::DispatchError;
using corvane::Variant;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

class Named : public corvane::DispatchObject {
public:
    Named() : DispatchObject("Test.Named") { addProperty("Kind", [] { return Variant("in-process"); }); }
};

// errorOf returns the DispatchError text, or "no error" when creation succeeds, so each failure
// compares as one string.
std::string errorOf(std::string_view className)
{
    try {
        ClassRegistry::instance().create(className);
    } catch (const DispatchError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(ClassRegistry, CreatesFromRegisteredFactoryWithoutCase)
{
    auto& registry = ClassRegistry::instance();
    registry.registerClass("Test.Named", [] { return std::make_shared<Named>(); });
    const Variant object = corvane::createObject("TEST.NAMED");
    EXPECT_EQ(corvane::getMember(object, "Kind"), Variant("in-process"));
    // A differently cased name still removes the entry.
    registry.unregisterClass("test.named");
    EXPECT_FALSE(registry.isRegistered("Test.Named"));
    EXPECT_EQ(errorOf("Test.Named"), "unknown class 'Test.Named'");
}

TEST(ClassRegistry, CreatesFromLibraryNamedInRegistryFile)
{
    TempDir dir;
    // A bare path uses the library's default factory, while "path;Symbol" names another exported
    // function. Test.Refused reaches a factory that returns null for its name.
    const auto registryFile = dir.write("registry.ini",
        "[Classes]\n"
        "Test.Echo = " TEST_CLASS_LIBRARY "\n"
        "Test.Other = " TEST_CLASS_LIBRARY ";OtherFactory\n"
        "Test.NoSymbol = " TEST_CLASS_LIBRARY ";Missing\n"
        "Test.NoLibrary = /nonexistent/Nothing.so\n"
        "Test.Refused = " TEST_CLASS_LIBRARY "\n");
    ScopedEnv registry("CORVANE_REGISTRY", registryFile.string());

    const Variant echo = corvane::createObject("test.echo");
    EXPECT_EQ(corvane::invokeMember(echo, "Echo", {"hello"}), Variant("hello"));
    const Variant other = corvane::createObject("Test.Other");
    // The lower-case "echo" still reaches the Echo method.
    EXPECT_EQ(corvane::invokeMember(other, "echo", {7}), Variant(7));

    EXPECT_EQ(errorOf("Test.NoSymbol"), "cannot create Test.NoSymbol: " TEST_CLASS_LIBRARY " has no Missing");
    // Only the start of the message is checked, because the loader's own error text follows it.
    EXPECT_NE(errorOf("Test.NoLibrary").find("cannot create Test.NoLibrary: cannot load /nonexistent/Nothing.so"),
              std::string::npos);
    EXPECT_EQ(errorOf("Test.Refused"), "cannot create Test.Refused: " TEST_CLASS_LIBRARY " does not know the class");
    EXPECT_EQ(errorOf("Test.Unlisted"), "unknown class 'Test.Unlisted'");
}

TEST(ClassRegistry, MissingRegistryFileMeansNoLibraryClasses)
{
    ScopedEnv registry("CORVANE_REGISTRY", "/nonexistent/registry.ini");
    // With no readable file, a class not registered in process gets the plain unknown-class error.
    EXPECT_EQ(errorOf("ReportCounterS.dmReportCounter"), "unknown class 'ReportCounterS.dmReportCounter'");
}
