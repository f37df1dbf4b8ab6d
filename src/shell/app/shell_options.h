#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::shell {

/// A command line that cannot be used; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What corvane-shell was asked to do. Passwords never come from the command line:
/// from a file only its owner can read, or from standard input.
struct ShellOptions {
    std::string user;
    std::string company;
    std::string database;
    std::optional<std::filesystem::path> passwordFile;
    bool passwordStdin = false;
    /// The program to start: its code ("BANKLIST") or its module file ("BanklistC.so").
    std::string program;
    /// The edition of its plug-in ("7.0"); empty: the newest registered.
    std::string edition;
    /// --batch: the job as JSON text; --batch-file: from a file ("-" = standard input).
    std::optional<std::string> batchJson;
    std::optional<std::filesystem::path> batchFile;
    /// No user at the screen: scripted dialogs, a fixed demo path, screenshots.
    bool unattended = false;
    std::optional<std::filesystem::path> screenshots;
    /// What --unattended does on the program's form (FormScript); without one the form
    /// is shown and cancelled.
    std::optional<std::filesystem::path> formScript;
    /// Folders searched for plug-in files before the installation's client folder.
    std::vector<std::filesystem::path> pluginFolders;
    std::optional<std::filesystem::path> helpFolder;
    /// Start programs modeless (the shell stays usable while the form is open).
    bool modeless = false;
    bool showUsage = false;
    bool showVersion = false;

    bool isBatch() const { return batchJson || batchFile; }
};

/// Raises UsageError for an unknown option, a missing value or a contradiction.
ShellOptions parseShellOptions(const std::vector<std::string>& args);
std::string shellUsage();

/// Exit codes of corvane-shell.
enum ExitCode : int {
    ExitSubmitted = 0,    ///< batch: the job was submitted (and the number printed)
    ExitNotSubmitted = 1, ///< batch: the form ran but submitted nothing
    ExitBadInput = 2,     ///< command line, batch JSON or condition names unusable
    ExitLoginRefused = 3,
    ExitPluginFailed = 4, ///< the plug-in could not be loaded, or its form not created
};

} // namespace corvane::shell
