#include "shell/app/program_catalog.h"

#include "erpdb/connection.h"
#include "platform/text.h"

#include <algorithm>

namespace corvane::shell {


std::vector<ProgramEntry> programsForUser(erpdb::Connection& connection, const std::string& userId,
                                          const std::string& uiCodePage)
{
    const erpdb::ResultSet rows = connection.query(
        "SELECT p.program_code, p.name, p.name_cht, p.name_eng, p.subsystem, p.version, p.module_file"
        " FROM programs p WHERE EXISTS (SELECT 1 FROM program_permissions r JOIN users u ON u.user_id = r.user_id"
        " WHERE r.user_id = $1 AND u.active = 'Y' AND (r.program_code = p.program_code OR r.program_code = '*'))"
        " ORDER BY p.program_code",
        {userId});
    std::vector<ProgramEntry> programs;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        ProgramEntry entry;
        entry.code = rows.text(i, 0);
        const std::size_t nameColumn = uiCodePage == "936" ? 1 : uiCodePage == "950" ? 2 : 3;
        entry.name = rows.text(i, nameColumn).empty() ? rows.text(i, 1) : rows.text(i, nameColumn);
        entry.subsystem = rows.text(i, 4);
        entry.version = rows.text(i, 5);
        entry.moduleFile = rows.text(i, 6);
        programs.push_back(std::move(entry));
    }
    return programs;
}

const ProgramEntry* findProgram(const std::vector<ProgramEntry>& programs, const std::string& program)
{
    for (const auto& entry : programs)
        if (platform::equalsNoCase(entry.code, program) || platform::equalsNoCase(entry.moduleFile, program))
            return &entry;
    return nullptr;
}

} // namespace corvane::shell
