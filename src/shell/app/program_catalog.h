#pragma once

#include <string>
#include <vector>

namespace corvane::erpdb {
class Connection;
}

namespace corvane::shell {

/// A program of the ERP database that a user may run.
struct ProgramEntry {
    std::string code;       ///< "BANKLIST"
    std::string name;       ///< in the interface's language
    std::string subsystem;
    std::string version;
    std::string moduleFile; ///< inside a plug-in folder: "BanklistC.so", "7.0/BanklistC.so"
    std::string edition;    ///< "9.0", "7.0"; "" for a program without registered editions
};

/// The programs the user has rights on (a row for the program or for "*"), one entry
/// for each registered edition, in code order and the newest edition first; names in
/// the language of the interface code page ("936", "950", other).
std::vector<ProgramEntry> programsForUser(erpdb::Connection& connection, const std::string& userId,
                                          const std::string& uiCodePage);

/// The entry whose code or module file (without case) is `program`, of `edition` when
/// one is given, else its newest; nullptr when none.
const ProgramEntry* findProgram(const std::vector<ProgramEntry>& programs, const std::string& program,
                                const std::string& edition = {});

} // namespace corvane::shell
