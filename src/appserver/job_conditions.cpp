/*
 * Validates a job's condition array sent by a caller and turns it into a JobConditions record.
 * readJobConditions first checks the shape: an outer one-dimensional array of 3 or 5 elements, an
 * environment array of at least 9 entries at element 0, and arrays in every later element. It then
 * reads fixed environment entries by their 1-based numbers, and reads entries 10 to 12 only when
 * the environment is long enough. Finally it stores the whole array in its text form under a depth
 * and size limit. Every problem surfaces as a CallError.
 */
#include "appserver/job_conditions.h"

#include "appserver/call_arguments.h"
#include "appserver/limits.h"

#include <corvane/variant_codec.h>

#include <algorithm>

namespace corvane::appserver {

namespace {

// The environment array counts from 1; its entries are read by that number.
const Variant& entry(const Variant& environment, int number)
{
    // Example: with a low bound of 0, entry 4 is read at index 3; with a low bound of 1, at index
    // 4.
    return environment.at(environment.lowBound() + number - 1);
}

} // namespace

std::string JobConditions::firstRunAt(const std::string& now) const
{
    // Example: generation mode 0 with a run time set still yields `now`, and mode 2 with an empty
    // run time also yields `now`.
    return (generationMode == 2 || periodic) && !runAt.empty() ? runAt : now;
}

bool isProgramCode(std::string_view code)
{
    // "Pay_2" passes; an empty code, "a.b" or a 33-character code fails.
    return !code.empty() && code.size() <= 32 && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

JobConditions readJobConditions(const Variant& conditions)
{
    if (!conditions.isArray() || conditions.dimensions() != 1
        || (conditions.bounds().count() != 3 && conditions.bounds().count() != 5))
        throw CallError("the conditions must be an array of 3 elements (5 for a periodic job)");
    const Variant& environment = detail::element(conditions, 0);
    if (!environment.isArray() || environment.dimensions() != 1 || environment.bounds().count() < 9)
        throw CallError("the environment array (conditions element 0) must have at least 9 elements");
    // Starts at 1 because element 0, the environment, was already checked above under its own
    // length rule.
    for (std::size_t i = 1; i < static_cast<std::size_t>(conditions.bounds().count()); ++i) {
        const Variant& part = detail::element(conditions, i);
        if (!part.isArray())
            throw CallError("conditions element " + std::to_string(i) + " must be an array");
    }

    JobConditions job;
    job.programCode = detail::requiredText(entry(environment, 1), "the program code", MaxCodeBytes);
    if (!isProgramCode(job.programCode))
        throw CallError("the program code (environment 1) may hold letters, digits and \"_\" only, at most 32");
    job.companyId = detail::textValue(entry(environment, 4), "the company", MaxCodeBytes, true);
    job.userId = detail::requiredText(entry(environment, 5), "the user", MaxCodeBytes);
    job.dbName = detail::textValue(entry(environment, 6), "the database name", MaxCodeBytes, true);
    job.serverClass = detail::textValue(entry(environment, 8), "the server class", MaxNameBytes, true);
    job.programType = detail::textValue(entry(environment, 9), "the program type", MaxCodeBytes, true);
    // Entries past 9 are optional, so a 9-entry environment leaves generation mode 0, no run time
    // and no notice.
    const auto count = environment.bounds().count();
    if (count >= 10)
        job.generationMode = detail::integerValue(entry(environment, 10), "the generation mode (environment 10)", 0, 2);
    if (count >= 11)
        job.runAt = detail::timeValue(entry(environment, 11), "the run time (environment 11)");
    if (count >= 12) {
        // An edition 7.0 form sends its alarm code where edition 9.0 sends recipients.
        const Variant& notice = entry(environment, 12);
        // An integer must lie in 1..4; any other kind is read as recipient text, and empty text is
        // allowed.
        if (notice.kind() == Variant::Kind::Integer)
            job.alarmCode = detail::integerValue(notice, "the alarm code (environment 12)", 1, 4);
        else
            job.notifyXml = detail::textValue(notice, "the notice recipients (environment 12)", MaxLongTextBytes, true);
    }
    job.periodic = conditions.bounds().count() == 5;

    try {
        // Serializing fails when arrays nest deeper than MaxConditionDepth; the codec's reason is
        // passed on inside the CallError.
        job.text = variantToJson(conditions, MaxConditionDepth);
    } catch (const VariantCodecError& error) {
        throw CallError(std::string("the conditions cannot be stored: ") + error.what());
    }
    if (job.text.size() > MaxConditionBytes)
        throw CallError("the conditions are larger than " + std::to_string(MaxConditionBytes) + " bytes");
    return job;
}

} // namespace corvane::appserver
