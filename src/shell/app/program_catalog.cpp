/*
 * Lists the programs a user may run and looks entries up in that list. The query keeps programs
 * for which an active user holds a permission, either for the code or for '*'. The left join gives
 * one row per registered edition, or a single row with an empty edition. Names follow the UI code
 * page, falling back to the first name column. The list is ordered by code, newest edition first,
 * which is what lets findProgram's first match by code alone pick the newest edition.
 */
#include "shell/app/program_catalog.h"

#include "erpdb/connection.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace corvane::shell {

namespace {

/// Whether edition `a` ("9.0") is newer than `b` ("7.0"): dotted numbers compared part
/// by part, so that "10.0" is newer than "9.0".
bool newerEdition(const std::string& a, const std::string& b)
{
    const std::vector<std::string> left = platform::split(a, '.');
    const std::vector<std::string> right = platform::split(b, '.');
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const auto number = [](const std::vector<std::string>& parts, std::size_t at) {
            // A missing or unparsable part counts as 0, so "9" and "9.0" are equal and neither is
            // newer.
            return at < parts.size() ? platform::parseDecimal(parts[at]).value_or(0) : 0;
        };
        if (number(left, i) != number(right, i))
            return number(left, i) > number(right, i);
    }
    return false;
}

} // namespace

std::vector<ProgramEntry> programsForUser(erpdb::Connection& connection, const std::string& userId,
                                          const std::string& uiCodePage)
{
    // An edition's module file overrides the program's own; a program without editions gets
    // edition "".
    const erpdb::ResultSet rows = connection.query(
        "SELECT p.program_code, p.name, p.name_cht, p.name_eng, p.subsystem, p.version,"
        " COALESCE(e.module_file, p.module_file), COALESCE(e.edition, '')"
        " FROM programs p LEFT JOIN program_editions e ON e.program_code = p.program_code WHERE EXISTS (SELECT 1 FROM program_permissions r JOIN users u ON u.user_id = r.user_id"
        " WHERE r.user_id = $1 AND u.active = 'Y' AND (r.program_code = p.program_code OR r.program_code = '*'))"
        " ORDER BY p.program_code",
        {userId});
    std::vector<ProgramEntry> programs;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        ProgramEntry entry;
        entry.code = rows.text(i, 0);
        // Code page "936" picks column 1, "950" picks column 2, and any other value picks column
        // 3; an empty name in the chosen column falls back to column 1.
        const std::size_t nameColumn = uiCodePage == "936" ? 1 : uiCodePage == "950" ? 2 : 3;
        entry.name = rows.text(i, nameColumn).empty() ? rows.text(i, 1) : rows.text(i, nameColumn);
        entry.subsystem = rows.text(i, 4);
        entry.version = rows.text(i, 5);
        entry.moduleFile = rows.text(i, 6);
        entry.edition = rows.text(i, 7);
        programs.push_back(std::move(entry));
    }
    // The newest edition of a program first: it is the one its code alone starts.
    std::stable_sort(programs.begin(), programs.end(), [](const ProgramEntry& a, const ProgramEntry& b) {
        if (a.code != b.code)
            return a.code < b.code;
        return newerEdition(a.edition, b.edition);
    });
    return programs;
}

const ProgramEntry* findProgram(const std::vector<ProgramEntry>& programs, const std::string& program,
                                const std::string& edition)
{
    for (const auto& entry : programs)
        if ((platform::equalsNoCase(entry.code, program) || platform::equalsNoCase(entry.moduleFile, program))
            && (edition.empty() || entry.edition == edition))
            return &entry;
    return nullptr;
}

} // namespace corvane::shell
