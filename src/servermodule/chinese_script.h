#pragma once

#include "libs/translator/kwlanguage_api.h"
#include "platform/library.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::servermodule {

/// The translator library cannot be loaded or lacks a function.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Simplified (GB) and traditional (Big5) Chinese through the product's translator
/// library, loaded by its name "Kwlanguage.dll" as the plug-in loads it, so that a
/// report and the form that asked for it convert every text by the same rule.
class ChineseScript {
public:
    /// Raises ScriptError "Load Library Kwlanguage.dll Error!" or "Get Library Procedure
    /// Address Error!", the plug-in's texts for the same failures.
    static ChineseScript load();

    std::string toTraditional(std::string_view text) const;
    std::string toSimplified(std::string_view text) const;

private:
    ChineseScript(platform::Library library, KwConvertFunction toBig5, KwConvertFunction toGb);
    static std::string apply(KwConvertFunction function, std::string_view text);

    platform::Library m_library;
    KwConvertFunction m_toBig5;
    KwConvertFunction m_toGb;
};

} // namespace corvane::servermodule
