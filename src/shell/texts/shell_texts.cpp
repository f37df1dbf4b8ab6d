/*
 * Builds ShellTexts from a language INI file, chosen by code page from a list of folders, and
 * answers key lookups with the built-in wording as the fallback.
 */
#include "shell/texts/shell_texts.h"

#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace corvane::shell {

ShellTexts ShellTexts::fromFile(const std::filesystem::path& file)
{
    ShellTexts texts;
    // The parsed file is held by shared_ptr, so copies of ShellTexts share one file instead of
    // parsing it again.
    auto ini = std::make_shared<platform::IniFile>(platform::IniFile::load(file));
    // An unloaded file returns a default object: m_file stays empty and every text falls back.
    if (!ini->isLoaded())
        return texts;
    texts.m_file = file;
    texts.m_texts = std::move(ini);
    return texts;
}

ShellTexts ShellTexts::forCodePage(std::string_view codePage, const std::vector<std::filesystem::path>& folders)
{
    const std::string code = platform::languageCodeOf(codePage);
    // An empty code means the code page has no language folder.
    if (code.empty())
        return {};
    for (const auto& folder : folders) {
        // An empty folder is skipped, since folder / code would otherwise become a path relative
        // to the working directory.
        if (folder.empty())
            continue;
        std::error_code error;
        const std::filesystem::path file = folder / code / FileName;
        if (std::filesystem::is_regular_file(file, error))
            return fromFile(file);
        // Client folders copied from elsewhere may differ in letter case.
        if (auto found = platform::resolvePathNoCase(file); found && std::filesystem::is_regular_file(*found, error))
            return fromFile(*found);
    }
    return {};
}

QString ShellTexts::text(std::string_view key, const char* simplified) const
{
    if (m_texts) {
        // An empty value falls back too, so no caption comes out blank.
        if (auto found = m_texts->value("Texts", key); found && !found->empty())
            return QString::fromStdString(*found);
    }
    return QString::fromUtf8(simplified);
}

} // namespace corvane::shell
