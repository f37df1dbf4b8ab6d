#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace corvane::platform {
class IniFile;
}

namespace corvane::shell {

/// The shell's own words in the interface's language, read from the language file
/// "Shell.ini" of the code page's language folder (CHS 936, CHT 950, ENG 437): section
/// [Texts], one "key=text" line a text, UTF-8. Every text has its simplified-Chinese
/// wording in the code, which is what a missing file, a missing key or an empty text
/// gives: a caption is never blank.
class ShellTexts {
public:
    static constexpr const char* FileName = "Shell.ini";

    /// No language file: every text in simplified Chinese.
    ShellTexts() = default;

    /// The texts of one file; an unreadable or missing file gives the simplified ones.
    static ShellTexts fromFile(const std::filesystem::path& file);
    /// The file of the code page's language in the first of the folders (each holding
    /// CHS/, CHT/ and ENG/) that has it. An unknown code page, or none of them having
    /// it, gives the simplified texts.
    static ShellTexts forCodePage(std::string_view codePage, const std::vector<std::filesystem::path>& folders);

    /// The text of the key; the simplified wording when the file has none.
    QString text(std::string_view key, const char* simplified) const;
    /// The language file read, or empty when there is none.
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::shared_ptr<const platform::IniFile> m_texts;
};

} // namespace corvane::shell
