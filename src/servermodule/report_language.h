#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::servermodule {

class ChineseScript;

/// The report's own texts: captions, headings and the run's last message.
enum class Caption {
    ColumnCode,
    ColumnName,
    ColumnShortName,
    ColumnKind,
    ColumnSwift,
    ColumnAddress,
    ColumnPhone,
    PrintDate,
    KindCondition,
    NumbersCondition,
    AllKinds,
    AllNumbers,
    PageOf,    ///< %1 page, %2 pages
    NoRows,
    Total,     ///< %1 institutions
    Listed,    ///< %1 institutions, %2 folder, %3 file names
    NoRights,  ///< %1 user, %2 program
    Printed,   ///< %1 printer
    NoPrinter,
    PrintFailed, ///< %1 printer, %2 reason
    BadRequest,  ///< %1 what is wrong
    NoServerPath,
    BadFolder,   ///< %1 company, %2 user, %3 report key
    DatabaseFailed, ///< %1 database, %2 reason
    NoCompany,   ///< %1 company, %2 database
    NoUser,      ///< %1 user, %2 database
    WriteFailed, ///< %1 file, %2 reason
    Failed,      ///< %1 reason
};

/// The language of one run: simplified Chinese for code page 936, traditional for 950
/// (the simplified texts through the translator library), English for 437. Texts from
/// the database are brought into the same script.
class ReportLanguage {
public:
    /// `databaseCodePage` is the script the database's texts are kept in ("936" or "950").
    /// Raises ScriptError when a conversion is needed and the translator cannot be loaded.
    ReportLanguage(std::string codePage, std::string_view databaseCodePage);
    /// Simplified Chinese without the translator: for a message about a run whose code
    /// page cannot be read or whose translator is missing.
    ReportLanguage();

    const std::string& codePage() const { return m_codePage; }
    bool isEnglish() const { return m_codePage == "437"; }
    bool isTraditional() const { return m_codePage == "950"; }

    /// The caption with %1, %2, ... replaced by the arguments in order.
    std::string text(Caption caption, std::initializer_list<std::string_view> arguments = {}) const;
    /// A text of the database (or of the form) in the run's script.
    std::string fromDatabase(std::string_view text) const;

private:
    std::string m_codePage;
    bool m_databaseTraditional = false;
    std::shared_ptr<const ChineseScript> m_script;
};

} // namespace corvane::servermodule
