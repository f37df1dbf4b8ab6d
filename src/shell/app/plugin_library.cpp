/*
 * Loads plug-in shared libraries and makes their controllers. load refuses a missing file, then
 * one not starting with the ELF magic, then one the loader rejects, then one without the
 * GetController export. createController calls that export, turns anything it throws into a
 * PluginError, and pins the library in memory once a controller exists. findPluginFile checks a
 * slash-separated module name part by part and searches the folders in order without regard to
 * case.
 */
#include "shell/app/plugin_library.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <fstream>

namespace corvane::shell {

namespace {

bool startsWithElfMagic(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and counts as not a library.
    return in.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

} // namespace

PluginLibrary::PluginLibrary(platform::Library library, std::filesystem::path file, GetControllerFunction getController)
    : m_library(std::move(library)), m_file(std::move(file)), m_getController(getController)
{
}

std::shared_ptr<PluginLibrary> PluginLibrary::load(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        throw PluginError("the plug-in file " + file.string() + " does not exist");
    if (!startsWithElfMagic(file))
        throw PluginError("the plug-in file " + file.string() + " is not a shared library");
    auto library = platform::Library::loadFile(std::filesystem::absolute(file, error));
    if (!library)
        throw PluginError("the plug-in " + file.string() + " cannot be loaded: " + platform::Library::lastError());
    auto getController = reinterpret_cast<GetControllerFunction>(library->symbol(GetControllerSymbol));
    if (!getController)
        throw PluginError("the library " + file.string() + " is not a plug-in: it has no export "
                          + std::string(GetControllerSymbol));
    // The constructor is private, so make_shared cannot reach it and the object is made with new.
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(std::move(*library), file, getController));
}

std::unique_ptr<TDLLBaseController> PluginLibrary::createController()
{
    TDLLBaseController* controller = nullptr;
    try {
        controller = m_getController();
    } catch (const std::exception& error) {
        throw PluginError("GetController of " + m_file.filename().string() + " failed: " + error.what());
    } catch (...) {
        throw PluginError("GetController of " + m_file.filename().string() + " failed");
    }
    if (!controller)
        throw PluginError("GetController of " + m_file.filename().string() + " gave no controller");
    // A plug-in that made a controller has registered its forms, resources and types
    // with Qt and the class registry; unloading it would leave those dangling.
    m_library.keepLoaded();
    return std::unique_ptr<TDLLBaseController>(controller);
}

std::optional<std::filesystem::path> findPluginFile(const std::vector<std::filesystem::path>& folders,
                                                    const std::string& moduleFile)
{
    // A module file names a file inside a plug-in folder, never one outside it: plain
    // names only, the last one the library ("7.0/BanklistC.so" for an edition's folder).
    std::vector<std::string> parts = platform::split(moduleFile, '/');
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return std::nullopt;
    // Only the last part is turned into this platform's library file name; folder parts are kept
    // as given.
    parts.back() = platform::sharedLibraryFileName(parts.back());
    std::string relative;
    for (const auto& part : parts)
        relative += (relative.empty() ? "" : "/") + part;
    // The first folder holding a match wins.
    for (const auto& folder : folders)
        if (auto found = platform::findFileNoCase(folder, relative))
            return found;
    return std::nullopt;
}

} // namespace corvane::shell
