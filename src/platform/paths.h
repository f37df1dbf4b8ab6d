#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::platform {

// Paths are texts joined with "/". Settings written on the old platform may hold
// backslashes; normalizeSeparators turns them into "/".

inline constexpr char PathSeparator = '/';

bool isSeparator(char c); ///< "/" or "\"
std::string normalizeSeparators(std::string_view path);
bool endsWithSeparator(std::string_view path);
/// The path with one separator appended when it does not end with one ("" stays "").
std::string withTrailingSeparator(std::string_view path);
/// Two leading separators: "//server/share".
bool isNetworkPath(std::string_view path);
/// A drive letter and a colon: "D:".
bool startsWithDrive(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);
std::string fileNameOf(std::string_view path);  ///< after the last separator
std::string folderOf(std::string_view path);    ///< up to and including the last separator
std::string extensionOf(std::string_view path); ///< from the last "." of the file name, "" when none

/// Finds `name` in `folder` without regard to case (an exact match first).
std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& folder, std::string_view name);
/// Resolves every component of a path without regard to case; nullopt when one is missing.
std::optional<std::filesystem::path> resolvePathNoCase(const std::filesystem::path& path);

/// Creates a folder and its missing parents; false when it cannot.
bool ensureFolder(const std::filesystem::path& folder);

} // namespace corvane::platform
