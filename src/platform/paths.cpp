/*
 * Text helpers for "/" paths that also accept "\" as a separator, plus filesystem lookups that
 * match names without regard to case. findFileNoCase and resolvePathNoCase call each other: a name
 * containing "/" is handed to resolvePathNoCase, which resolves it one component at a time through
 * findFileNoCase. Filesystem errors are collected into error_code values and read as "not found".
 */
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <system_error>

namespace corvane::platform {

namespace {

size_t lastSeparator(std::string_view path)
{
    // Both separators count, so fileNameOf and folderOf work on paths that were never normalized:
    // in "a\b/c" the last one is at index 3.
    return path.find_last_of("/\\");
}

bool pathExists(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload does not throw; a permission error reads as false.
    return std::filesystem::exists(path, error);
}

} // namespace

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string normalizeSeparators(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', PathSeparator);
    return out;
}

bool endsWithSeparator(std::string_view path)
{
    return !path.empty() && isSeparator(path.back());
}

std::string withTrailingSeparator(std::string_view path)
{
    std::string out(path);
    // "a" gives "a/", while "a\" stays as it is because a backslash counts as a separator.
    if (!out.empty() && !endsWithSeparator(out))
        out += PathSeparator;
    return out;
}

bool isNetworkPath(std::string_view path)
{
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

bool startsWithDrive(std::string_view path)
{
    return path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))
        && path[1] == ':';
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    // An empty folder returns the name unchanged, leading separators included.
    if (folder.empty())
        return std::string(name);
    // Stripped so that "a" and "/b" give "a/b", not "a//b".
    while (!name.empty() && isSeparator(name.front()))
        name.remove_prefix(1);
    std::string out = withTrailingSeparator(folder);
    out += name;
    return out;
}

std::string fileNameOf(std::string_view path)
{
    const size_t separator = lastSeparator(path);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string folderOf(std::string_view path)
{
    const size_t separator = lastSeparator(path);
    // The separator is kept: "a/b.txt" gives "a/", and a bare name gives "".
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string extensionOf(std::string_view path)
{
    // The dot is sought only in the file name, so "a.d/b" has no extension, while ".profile" is
    // all extension.
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& folder, std::string_view name)
{
    // These would name the folder itself or its parent, not a file inside it.
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    if (name.find('/') != std::string_view::npos)
        return resolvePathNoCase(folder / std::filesystem::path(name));
    const auto exact = folder / std::filesystem::path(name);
    if (pathExists(exact))
        return exact;

    // Several names may differ only in case; the smallest one is taken so the choice
    // does not depend on the order in which the folder lists them.
    std::optional<std::string> best;
    std::error_code error;
    // An unreadable folder leaves the error set and the loop never runs; an empty folder lists the
    // working folder, and the result is then the bare name.
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string candidate = it->path().filename().string();
        // The comparison is by bytes, so of "ABC.so" and "abc.so" the upper-case one wins.
        if (equalsNoCase(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    if (!best)
        return std::nullopt;
    return folder / *best;
}

std::optional<std::filesystem::path> resolvePathNoCase(const std::filesystem::path& path)
{
    if (path.empty())
        return std::nullopt;
    if (pathExists(path))
        return path;
    // The root is kept as written; a relative path starts empty.
    std::filesystem::path resolved = path.root_path();
    for (const auto& component : path.relative_path()) {
        const std::string name = component.string();
        if (name.empty() || name == ".") // "a/" ends with an empty component
            continue;
        if (name == "..") {
            // ".." is appended as it stands rather than matched.
            resolved /= component;
            continue;
        }
        const auto found = findFileNoCase(resolved, name);
        if (!found)
            return std::nullopt;
        // The found spelling is carried on, so later components are sought in the folder as it is
        // really named.
        resolved = *found;
    }
    return resolved;
}

bool ensureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The creation error is ignored: success is judged by whether a folder exists afterwards, so
    // an existing folder also gives true.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace corvane::platform
