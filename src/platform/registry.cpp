/*
 * Reads registry keys from an INI file: open loads the file anew, compares each section name with
 * the wanted key path in canonical form and copies the entries of the first match; readString then
 * searches those entries by value name without case.
 */
#include "platform/registry.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::platform {

namespace {

// The comparable form of a key path: lower case, "\" as the only separator, no empty
// components, and without the root key, since the file holds machine-wide keys only.
std::string canonicalKeyPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            // Runs of separators collapse into one, and a leading separator is dropped:
            // "/Software//Foo\" becomes "software\foo\" and then loses its final "\".
            if (!out.empty() && out.back() != '\\')
                out += '\\';
        } else {
            out += lowerAscii(c);
        }
    }
    if (!out.empty() && out.back() == '\\')
        out.pop_back();
    constexpr std::string_view Root = "hkey_local_machine";
    // The root alone maps to "", the same as an empty path.
    if (out == Root)
        return {};
    // The index is in range because an exact match of the root has already returned.
    if (out.starts_with(Root) && out[Root.size()] == '\\')
        out.erase(0, Root.size() + 1);
    return out;
}

} // namespace

std::filesystem::path registryFilePath()
{
    if (const char* file = std::getenv("CORVANE_REGISTRY"); file && *file)
        return file;
    return "/etc/corvane/registry.ini";
}

std::optional<RegistryKey> RegistryKey::open(std::string_view keyPath)
{
    const IniFile file = IniFile::load(registryFilePath());
    if (!file.isLoaded())
        return std::nullopt;
    const std::string wanted = canonicalKeyPath(keyPath);
    // IniFile merges sections only by name without case, so "A/B" and "a\b" stay two sections
    // there; here both match, and the first in file order wins.
    for (const auto& section : file.sections()) {
        if (canonicalKeyPath(section) == wanted) {
            RegistryKey key;
            key.m_values = file.entries(section);
            return key;
        }
    }
    return std::nullopt;
}

std::optional<std::string> RegistryKey::readString(std::string_view valueName) const
{
    for (const auto& [name, value] : m_values)
        if (equalsNoCase(name, valueName))
            return value;
    return std::nullopt;
}

} // namespace corvane::platform
