/*
 * Loads shared libraries by an old-style name, mapping it to a ".so" file name and searching a
 * list of folders with case-insensitive matching. load normalizes the name, tries a path that has
 * a folder as given, then walks searchFolders, loading each match through tryFile, which remembers
 * the first failure. loadFile wraps the dlopen handle in a Handle shared by all copies of a
 * Library; the last copy closes the module unless keepLoaded set its flag. Errors are stored per
 * thread in t_lastError and read back through lastError.
 */
#include "platform/library.h"

#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <dlfcn.h>

#ifndef CORVANE_INSTALL_LIBDIR
// Used as the last search folder unless the build defines another.
#define CORVANE_INSTALL_LIBDIR "/usr/local/lib"
#endif

namespace corvane::platform {

namespace {

// Per thread, so a load on one thread cannot overwrite the error another thread is about to read
// through lastError.
thread_local std::string t_lastError;

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Besides the obvious answer, this guard keeps the substr start below from wrapping around.
    if (text.size() < suffix.size())
        return false;
    return equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool isEditionFolderName(std::string_view name)
{
    // Digits and dots only, starting and ending with a digit: "7.0" and "12" pass, while ".7",
    // "7." and "" fail.
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))
        && std::isdigit(static_cast<unsigned char>(name.back()))
        && std::all_of(name.begin(), name.end(), [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

// This layer is linked statically into each module (the plug-in, the SDK, a server),
// so the module that holds this function is the module that asked for the library.
std::string callingModuleFolder()
{
    // Empty when the module path cannot be found, in which case searchFolders adds no folder of
    // its own.
    return folderOf(moduleFilePath(reinterpret_cast<const void*>(&callingModuleFolder)));
}

// Order is the caller's folders, the module's folder, its parent for an edition folder,
// $CORVANE_LIBRARY_PATH, then the install folder; duplicates are kept and simply tried again.
std::vector<std::filesystem::path> searchFolders(const std::vector<std::filesystem::path>& given)
{
    std::vector<std::filesystem::path> folders = given;
    if (const std::string own = callingModuleFolder(); !own.empty()) {
        folders.emplace_back(own);
        // An older edition of a plug-in lies in a folder named after it ("7.0") inside
        // the plug-in folder, and shares the libraries that lie there.
        std::filesystem::path ownPath(own);
        // folderOf keeps the trailing "/", so the filename is empty until the path is stepped up
        // once: "/a/7.0/" becomes "/a/7.0", whose filename "7.0" qualifies and whose parent "/a"
        // is added.
        if (!ownPath.has_filename()) // "…/7.0/"
            ownPath = ownPath.parent_path();
        if (isEditionFolderName(ownPath.filename().string()))
            folders.push_back(ownPath.parent_path());
    }
    if (const char* list = std::getenv("CORVANE_LIBRARY_PATH")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            // Empty entries, as in "a::b" or a leading colon, are skipped rather than meaning the
            // current folder.
            if (const auto entry = rest.substr(0, colon); !entry.empty())
                folders.emplace_back(entry);
            // With no colon left, the last entry was just taken and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    folders.emplace_back(CORVANE_INSTALL_LIBDIR);
    return folders;
}

} // namespace

// Owns the dlopen handle; it cannot be copied, so only the shared_ptr in Library decides when the
// destructor runs and dlclose is called.
struct Library::Handle {
    explicit Handle(void* module) : module(module) {}
    ~Handle()
    {
        if (!keep)
            dlclose(module);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void* module;
    bool keep = false;
};

std::optional<Library> Library::loadFile(const std::filesystem::path& file)
{
    // dlopen searches the system's folders for a name without "/"; an exact path is meant.
    std::string text = file.string();
    // "x.so" becomes "./x.so", which dlopen reads relative to the current working folder.
    if (text.find('/') == std::string::npos)
        text = "./" + text;
    // RTLD_NOW resolves every symbol here, so missing ones fail the load instead of a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* module = dlopen(text.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = dlerror();
        // dlerror can return null, so a message of our own is built from the path.
        t_lastError = error ? error : text + ": cannot be loaded";
        return std::nullopt;
    }
    Library library;
    library.m_handle = std::make_shared<Handle>(module);
    library.m_path = file;
    return library;
}

std::optional<Library> Library::load(std::string_view name, const std::vector<std::filesystem::path>& folders)
{
    // Example: "plugins\Foo.DLL" becomes "plugins/Foo.DLL" and the file name sought becomes
    // "Foo.so".
    const std::string path = normalizeSeparators(name);
    const std::string fileName = sharedLibraryFileName(fileNameOf(path));
    // A name ending in a separator, such as "dir/", has no file name and is refused before any
    // search.
    if (fileNameOf(path).empty()) {
        t_lastError = "no library name given";
        return std::nullopt;
    }
    // The first file that exists decides the error reported if nothing loads: a file
    // that is there but does not load says more than "not found".
    std::string firstError;
    const auto tryFile = [&](const std::filesystem::path& file) -> std::optional<Library> {
        auto library = loadFile(file);
        if (!library && firstError.empty())
            firstError = t_lastError;
        return library;
    };

    // A name with a folder is tried as written, then matched without case inside that folder
    // (relative to the working folder when relative); if both fail, only its file name is sought
    // in the search folders.
    if (path.find('/') != std::string::npos) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            if (auto library = tryFile(path))
                return library;
        if (const auto file = findFileNoCase(folderOf(path), fileName))
            if (auto library = tryFile(*file))
                return library;
    }
    for (const auto& folder : searchFolders(folders)) {
        if (const auto file = findFileNoCase(folder, fileName))
            if (auto library = tryFile(*file))
                return library;
    }
    // With no error recorded, no candidate existed at all.
    t_lastError = firstError.empty() ? fileName + ": not found" : firstError;
    return std::nullopt;
}

void* Library::symbol(const char* name) const
{
    // A default-constructed Library has no handle and yields null.
    if (!m_handle || !name)
        return nullptr;
    return dlsym(m_handle->module, name);
}

void Library::keepLoaded()
{
    // The flag sits on the shared Handle, so it holds for every copy of this Library.
    if (m_handle)
        m_handle->keep = true;
}

std::string Library::lastError()
{
    return t_lastError;
}

std::string sharedLibraryFileName(std::string_view oldName)
{
    std::string name(oldName);
    // rfind cannot miss here because each accepted extension contains a dot: "x.dll" and "x.so"
    // give "x.so", and "x" gives "x.so".
    if (hasSharedLibraryExtension(name))
        name.erase(name.rfind('.'));
    return name + ".so";
}

bool hasSharedLibraryExtension(std::string_view fileName)
{
    return endsWithNoCase(fileName, ".dll") || endsWithNoCase(fileName, ".so") || endsWithNoCase(fileName, ".dylib");
}

} // namespace corvane::platform
