/*
 * Checks the shared-library loader: how old Windows-style names map to .so file names, how a name
 * is found without regard to case in given folders, the search order with CORVANE_LIBRARY_PATH and
 * the calling module's folder, shared ownership between copies of a loaded library, keepLoaded,
 * and the error text when nothing loads. Each test copies the tiny library into a fresh temporary
 * folder under a new name, so the dynamic loader sees a file it has not mapped before. isLoaded
 * then asks the loader directly, without loading anything, whether that file is still mapped.
 */
#include "platform/library.h"

#include "platform/paths.h"
#include "platform/system_info.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace platform = corvane::platform;
using corvane::test::ScopedEnv;
using corvane::test::TempDir;

namespace {

using AnswerFunction = int (*)();

// The path comes from the TINY_PLUG_FILE macro, and every copy made below starts from this file.
const std::filesystem::path TinyPlug = TINY_PLUG_FILE;

// A copy of the tiny library under another name, so that each test loads a fresh one.
std::filesystem::path copyTinyPlug(const TempDir& dir, std::string_view relativePath)
{
    const auto file = dir.path() / relativePath;
    // The relative path may contain folders, as "libs/tinyplug.so" does, so these are created
    // first.
    std::filesystem::create_directories(file.parent_path());
    // With the default options copy_file throws if the target already exists, so each relative
    // path can be used only once per TempDir.
    std::filesystem::copy_file(TinyPlug, file);
    return file;
}

bool isLoaded(const std::filesystem::path& file)
{
    // RTLD_NOLOAD returns a handle only for a file that is already mapped, and it never maps one.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful NOLOAD open adds a reference, so it is dropped at once to leave the count as
    // the test found it.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

TEST(Library, MapsOldNames)
{
    struct {
        const char* oldName;
        const char* fileName;
        bool hasExtension;
    } cases[] = {
        {"Kwlanguage.dll", "Kwlanguage.so", true},
        {"BANKLISTS.DLL", "BANKLISTS.so", true},
        {"ZoVuzE5", "ZoVuzE5.so", false},
        {"BanklistC.so", "BanklistC.so", true},
        {"Lib.Dylib", "Lib.so", true},
        {"dir/KWDownLoad.Dll", "dir/KWDownLoad.so", true},
        {"Report.v2", "Report.v2.so", false},
        {"dll", "dll.so", false},
    };
    // A .dll or .dylib ending in any case becomes .so, and an existing .so stays. Anything else,
    // such as "Report.v2" or a bare "dll", gets .so appended and counts as having no library
    // extension.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::sharedLibraryFileName(c.oldName), c.fileName) << c.oldName;
        EXPECT_EQ(platform::hasSharedLibraryExtension(c.oldName), c.hasExtension) << c.oldName;
    }
}

TEST(Library, FindsAnOldNameInAFolderWithoutCase)
{
    TempDir dir;
    const auto file = copyTinyPlug(dir, "libs/tinyplug.so");
    TempDir empty;
    {
        // The empty folder is searched first and has no match. "TinyPlug.DLL" maps to TinyPlug.so,
        // which matches the copy tinyplug.so without regard to case.
        auto library = platform::Library::load("TinyPlug.DLL", {empty.path(), dir.path() / "libs"});
        ASSERT_TRUE(library) << platform::Library::lastError();
        EXPECT_EQ(library->path(), file);
        const auto answer = reinterpret_cast<AnswerFunction>(library->symbol("tinyPlugAnswer"));
        ASSERT_NE(answer, nullptr);
        // g_calls starts at 0 in a freshly mapped copy, so the first call returns 4200 + 1.
        EXPECT_EQ(answer(), 4201);
        EXPECT_EQ(library->symbol("noSuchSymbol"), nullptr);
        // moduleFilePath maps a code address back to the file that holds it, which here is the
        // copy, not the built library.
        EXPECT_EQ(platform::moduleFilePath(reinterpret_cast<const void*>(answer)), file.string());

        // Copies share the one loaded library.
        const auto copy = *library;
        // Only the original object is dropped. The copy still holds a reference, so the file stays
        // mapped.
        library.reset();
        EXPECT_TRUE(isLoaded(file));
        // The same counter answers again with 4202, which shows the copy uses the same mapping and
        // not a second load.
        EXPECT_EQ(reinterpret_cast<AnswerFunction>(copy.symbol("tinyPlugAnswer"))(), 4202);
    }
    // The copy went out of scope with the block, and it held the last reference.
    EXPECT_FALSE(isLoaded(file)) << "closed with the last copy";
}

TEST(Library, KeepLoadedOutlivesTheObject)
{
    TempDir dir;
    const auto file = copyTinyPlug(dir, "Kept.so");
    {
        // The file on disk is "Kept.so", and the name "kept.dll" finds it only because the match
        // ignores case.
        auto library = platform::Library::load("kept.dll", {dir.path()});
        ASSERT_TRUE(library) << platform::Library::lastError();
        // After this call, destroying the object must not unmap the library, as the check after
        // the block expects.
        library->keepLoaded();
    }
    EXPECT_TRUE(isLoaded(file));
}

TEST(Library, SearchOrder)
{
    TempDir first, second, fromEnv;
    const auto inFirst = copyTinyPlug(first, "Order.so");
    const auto inSecond = copyTinyPlug(second, "ORDER.SO");
    const auto inEnv = copyTinyPlug(fromEnv, "EnvOnly.so");
    // The value holds a missing folder and an empty entry between the two colons. The loader must
    // pass over both to reach the third entry.
    ScopedEnv env("CORVANE_LIBRARY_PATH", "/nonexistent::" + fromEnv.path().string());

    struct {
        const char* desc;
        std::string name;
        std::vector<std::filesystem::path> folders;
        std::filesystem::path expected;
    } cases[] = {
        {"given folders in order", "Order.dll", {second.path(), first.path()}, inSecond},
        {"path with a folder as it stands", inFirst.string(), {second.path()}, inFirst},
        {"path with a folder, old name", (first.path() / "order.DLL").string(), {second.path()}, inFirst},
        {"path with a missing folder falls back to the name", "/nonexistent/Order.dll", {second.path()}, inSecond},
        {"CORVANE_LIBRARY_PATH", "envonly.dll", {first.path()}, inEnv},
    };
    // The cases show the rules. The given folders are tried in their order. A name with a folder
    // is used as it stands, or as an old name in that folder. When that folder is missing, the
    // bare name is searched for in the given folders. The variable's folders supply a file that no
    // given folder has.
    for (const auto& c : cases) {
        const auto library = platform::Library::load(c.name, c.folders);
        ASSERT_TRUE(library) << c.desc << ": " << platform::Library::lastError();
        EXPECT_EQ(library->path(), c.expected) << c.desc;
    }
}

TEST(Library, FindsALibraryNextToTheCallingModule)
{
    // This layer is linked into the test program, so the program is the calling module.
    if (platform::folderOf(TinyPlug.string()) != platform::runningProgramFolder())
        GTEST_SKIP() << "the tiny library is not built next to the test program";
    // The variable is unset, so only the calling module's own folder can supply the library.
    ScopedEnv env("CORVANE_LIBRARY_PATH", nullptr);
    const auto library = platform::Library::load("TINYPLUG.DLL");
    ASSERT_TRUE(library) << platform::Library::lastError();
    // Both sides are made canonical because the two paths may name the same file through different
    // links or spellings.
    EXPECT_EQ(std::filesystem::canonical(library->path()), std::filesystem::canonical(TinyPlug));
}

TEST(Library, ReportsWhyNothingLoaded)
{
    TempDir dir;
    ScopedEnv env("CORVANE_LIBRARY_PATH", nullptr);
    // The error text names the mapped file name "NoSuchLibrary.so", not the name that was asked
    // for.
    EXPECT_FALSE(platform::Library::load("NoSuchLibrary.dll", {dir.path()}));
    EXPECT_NE(platform::Library::lastError().find("NoSuchLibrary.so"), std::string::npos)
        << platform::Library::lastError();

    // The file has the right name but is not a library. Loading it fails, and the error still
    // names the file.
    dir.write("Broken.so", "not a shared library");
    EXPECT_FALSE(platform::Library::load("broken.dll", {dir.path()}));
    EXPECT_NE(platform::Library::lastError().find("Broken.so"), std::string::npos) << platform::Library::lastError();

    // An empty name fails instead of matching anything in the folder.
    EXPECT_FALSE(platform::Library::load("", {dir.path()}));
    EXPECT_FALSE(platform::Library::loadFile(dir.path() / "missing.so"));

    // loadFile takes the name exactly: no search of the system's folders for a bare name.
    EXPECT_FALSE(platform::Library::loadFile("libc.so.6"));
}
