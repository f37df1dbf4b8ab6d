#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::platform {

/// A shared library loaded by its old name: "Kwlanguage.dll" is found as "Kwlanguage.so"
/// (the extension replaced, the name matched without case) in the given folders, then
/// next to the calling module (and in the folder above it when the module lies in an
/// edition's folder such as "7.0"), then in $CORVANE_LIBRARY_PATH (":"-separated) and
/// the installed library folder. A path with a folder is tried as it stands first.
class Library {
public:
    static std::optional<Library> load(std::string_view name, const std::vector<std::filesystem::path>& folders = {});
    /// Loads an exact path (no name mapping).
    static std::optional<Library> loadFile(const std::filesystem::path& file);

    void* symbol(const char* name) const;
    const std::filesystem::path& path() const { return m_path; }
    /// Keeps the library loaded until the process ends, whatever happens to this object.
    void keepLoaded();

    /// The last loading error text (dlerror), for messages.
    static std::string lastError();

private:
    struct Handle;
    std::shared_ptr<Handle> m_handle;
    std::filesystem::path m_path;
};

/// "Kwlanguage.dll" gives "Kwlanguage.so"; a name without extension gains ".so".
std::string sharedLibraryFileName(std::string_view oldName);
/// True when the file name ends with a shared-library extension (.dll, .so, .dylib), without case.
bool hasSharedLibraryExtension(std::string_view fileName);

} // namespace corvane::platform
