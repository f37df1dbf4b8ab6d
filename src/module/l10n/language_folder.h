#pragma once

#include "module/l10n/design_type.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::module {

/// The folder of the interface language's files: the client folder (the server folder
/// for dtServer), "MultiLanguage/", the language code of the UICodePage setting (936 CHS,
/// 950 CHT, 437 ENG) and "/". Empty when the code page has no language, no installation
/// folder is set, or the folder does not exist; file names are then used bare.
std::string LanguageFolder(TDesignType designType);

/// A language package name names a file inside the language folder and nothing else:
/// not empty, no path separators, not "." or "..", no control characters.
bool isLanguagePackageName(std::string_view name);

/// The language file of a package: LanguageFolder + name + ".Lng"; "" for a name that
/// is no package name.
std::string languageFileName(TDesignType designType, std::string_view name);

/// The file to read for a language file name: the name as it stands, else the same
/// name in its folder without regard to case (files copied from the old system differ
/// in letter case); nullopt when there is no regular file.
std::optional<std::filesystem::path> existingLanguageFile(std::string_view fileName);

} // namespace corvane::module
