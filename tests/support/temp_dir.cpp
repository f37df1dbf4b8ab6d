/*
 * Creates a unique private folder for a test and deletes it, with all its contents, on
 * destruction, with helpers to write and read files below it. ScopedEnv sets or unsets an
 * environment variable and puts back its earlier state when it goes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace corvane::test {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's and creates the
    // folder with mode 0700.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/corvane-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::folder() const { return m_path.string() + "/"; }

std::filesystem::path TempDir::write(std::string_view relativePath, std::string_view content) const
{
    const auto file = m_path / relativePath;
    // Creating the parent folders first lets nested paths such as "Server/x.ini" be written into a
    // fresh folder.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

std::string TempDir::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    // Records whether the variable existed, so the destructor can tell an unset variable from an
    // empty one.
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const char* name, std::nullptr_t) : m_name(name)
{
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    unsetenv(name);
}

// Nested objects for the same name must be destroyed in reverse order, as scopes are, for the
// outermost value to come back.
ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace corvane::test
