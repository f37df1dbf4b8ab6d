#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::test {

/// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// path() as text, ending with "/".
    std::string folder() const;
    /// Writes a file below the folder (creating its folders) and returns its path.
    std::filesystem::path write(std::string_view relativePath, std::string_view content) const;
    static std::string read(const std::filesystem::path& file);

private:
    std::filesystem::path m_path;
};

/// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ScopedEnv(const char* name, std::nullptr_t); ///< unsets it
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace corvane::test
