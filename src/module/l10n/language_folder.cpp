/*
 * Maps a design type and a package name to a language file path, and finds that file on disk.
 * LanguageFolder reads the client or server settings, turns the UI code page into a language code
 * and checks that the folder exists, falling back to a match that ignores case. languageFileName
 * rejects names that are not a single file name before appending ".Lng". existingLanguageFile
 * takes the path as given, or a file of that name in its folder whose case differs.
 */
#include "module/l10n/language_folder.h"

#include "config/corvane_ini_c.h"
#include "config/corvane_ini_s.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace corvane::module {

std::string LanguageFolder(TDesignType designType)
{
    std::string installFolder;
    std::string codePage;
    if (designType == TDesignType::dtServer) {
        // A settings object is built on every call, so a changed setting is seen by the next
        // lookup.
        const config::TCorvaneIniS settings;
        installFolder = settings.ServerPath;
        codePage = settings.UICodePage;
    } else {
        const config::TCorvaneIniC settings;
        installFolder = settings.ClientPath;
        codePage = settings.UICodePage;
    }
    const std::string code = platform::languageCodeOf(codePage);
    // Without an installation folder the language folder would depend on the working
    // folder; there is none then.
    if (code.empty() || installFolder.empty())
        return {};
    // The two parts are joined with no separator, so the install folder must already end in one.
    // For example, "C:/App/" with code "ENG" gives "C:/App/MultiLanguage/ENG/".
    const std::string folder = installFolder + "MultiLanguage/" + code + "/";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return folder;
    // The found path gets a trailing separator, so languageFileName can append the name directly,
    // just as with the literal folder.
    if (auto found = platform::resolvePathNoCase(folder); found && std::filesystem::is_directory(*found, error))
        return platform::withTrailingSeparator(found->string());
    return {};
}

bool isLanguagePackageName(std::string_view name)
{
    // Together with the separator test below, this keeps the name to a single component inside the
    // folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
            return false;
    }
    return true;
}

std::string languageFileName(TDesignType designType, std::string_view name)
{
    if (!isLanguagePackageName(name))
        return {};
    // An empty folder leaves the bare name: "Main" becomes "Main.Lng" and resolves against the
    // working folder.
    return LanguageFolder(designType) + std::string(name) + ".Lng";
}

std::optional<std::filesystem::path> existingLanguageFile(std::string_view fileName)
{
    // Empty is what languageFileName returns for a rejected name, so such a name goes straight to
    // nullopt.
    if (fileName.empty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path path{std::string(fileName)};
    if (std::filesystem::is_regular_file(path, error))
        return path;
    const std::string folder = platform::folderOf(fileName);
    // A name with no folder part is searched for in the current folder ".".
    auto found = platform::findFileNoCase(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder),
                                          platform::fileNameOf(fileName));
    if (found && std::filesystem::is_regular_file(*found, error))
        return found;
    return std::nullopt;
}

} // namespace corvane::module
