#pragma once

#include "platform/library.h"

#include <corvane/controller.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::shell {

/// A plug-in that cannot be used, or one of its operations failed; the text names the
/// file or the operation and says why.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A plug-in library loaded with its one export GetController. Loading refuses a
/// missing file, a file that is not a shared library and a library without the
/// export; a controller is made on demand and belongs to the caller.
class PluginLibrary {
public:
    static std::shared_ptr<PluginLibrary> load(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return m_file; }
    /// A new controller; raises PluginError when GetController fails or gives none.
    std::unique_ptr<TDLLBaseController> createController();

private:
    PluginLibrary(platform::Library library, std::filesystem::path file, GetControllerFunction getController);

    platform::Library m_library;
    std::filesystem::path m_file;
    GetControllerFunction m_getController;
};

/// The plug-in file of a module name ("BanklistC.so", or "7.0/BanklistC.so" in an
/// edition's folder; an old ".dll" name is mapped) in the folders, in order, found
/// without regard to case. A name that would leave the folders finds nothing.
std::optional<std::filesystem::path> findPluginFile(const std::vector<std::filesystem::path>& folders,
                                                    const std::string& moduleFile);

} // namespace corvane::shell
