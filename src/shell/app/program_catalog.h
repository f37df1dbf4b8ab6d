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
    std::string moduleFile; ///< "BanklistC.so"
};

/// The programs the user has rights on (a row for the program or for "*"), in code
/// order; names in the language of the interface code page ("936", "950", other).
std::vector<ProgramEntry> programsForUser(erpdb::Connection& connection, const std::string& userId,
                                          const std::string& uiCodePage);

/// The entry whose code or module file (without case) is `program`; nullptr when none.
const ProgramEntry* findProgram(const std::vector<ProgramEntry>& programs, const std::string& program);

} // namespace corvane::shell
