#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::platform {

/// A settings file of sections and keys, read with the Windows rules: section and
/// key names without regard to case, the first occurrence of a section or key wins,
/// entries keep their order. A missing or unreadable file reads as empty.
class IniFile {
public:
    using Entry = std::pair<std::string, std::string>;

    static IniFile load(const std::filesystem::path& file);
    static IniFile parse(std::string_view text);

    /// True when the file existed and could be read.
    bool isLoaded() const { return m_loaded; }
    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;
    /// The entries of a section in file order (key as written, value).
    std::vector<Entry> entries(std::string_view section) const;
    std::vector<std::string> sections() const;

private:
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* findSection(std::string_view name) const;

    bool m_loaded = false;
    std::vector<Section> m_sections;
};

} // namespace corvane::platform
