#pragma once

#include <corvane/variant.h>

#include <cstdint>
#include <string>

namespace corvane::appserver {

/// What the server reads from a job's condition array (the environment array, element
/// 0, holds the program, company, user, database, server class, program type,
/// generation mode, run time and notice recipients at 1, 4, 5, 6, 8, 9, 10, 11, 12).
/// The array itself is stored whole, in its text form.
struct JobConditions {
    std::string programCode;
    std::string companyId;
    std::string userId;
    std::string dbName;
    std::string serverClass;
    std::string programType;
    std::int64_t generationMode = 0; ///< 0 job queue, 1 immediate, 2 at a time
    std::string runAt;               ///< "YYYY-MM-DD hh:mm:ss", "" for none
    std::string notifyXml;           ///< recipients of the completion notice (edition 9.0 forms)
    /// The alarm an edition 7.0 form asks for in place of the notice: 1 none, 2 message,
    /// 3 pager, 4 both; 0 when entry 12 holds recipients instead.
    std::int64_t alarmCode = 0;
    bool periodic = false;           ///< five elements: schedule and dynamic fields
    std::string text;                ///< the whole array, Variant text form

    /// When the job runner first runs the job: at once for the job queue and immediate
    /// jobs, at the requested time for a job at a time and a periodic job (whose run time
    /// the form sets to its first run); `now` when that time is missing.
    std::string firstRunAt(const std::string& now) const;
};

/// A stored condition array holds at most this many bytes in its text form, and its
/// arrays nest at most this deep.
inline constexpr std::size_t MaxConditionBytes = 4u << 20;
inline constexpr int MaxConditionDepth = 16;

/// A program code names the program's module file (`<code>S.so`): letters, digits and
/// "_" only, at most 32 of them, so that no code reaches outside the package folders.
bool isProgramCode(std::string_view code);

/// Checks the shape of a condition array and reads it; raises CallError naming what
/// is wrong.
JobConditions readJobConditions(const Variant& conditions);

} // namespace corvane::appserver
