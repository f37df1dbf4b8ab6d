/*
 * Turns a stored job request and one of its runs into what the runner hands a server module. It
 * parses the stored condition text into a Variant and checks it with readJobConditions. It then
 * finds the module file in the package folders and works out the condition values this run uses.
 * Those values, and a fixed-order run array holding them, are the result. Every failure is raised
 * as RunRefused with a reason fit for the run's record.
 */
#include "appserver/runner/run_input.h"

#include "appserver/job_conditions.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "schedule/dynamic_fields.h"

#include <corvane/variant_codec.h>

namespace corvane::appserver {

namespace {

std::string dateDigits(const std::string& dueAt)
{
    // "YYYY-MM-DD hh:mm:ss" → "YYYYMMDD"
    if (dueAt.size() < 10)
        throw RunRefused("the run's due time \"" + dueAt + "\" is not a date");
    // Only the length is checked: characters 0-3, 5-6 and 8-9 are taken, whatever the separators
    // are.
    return dueAt.substr(0, 4) + dueAt.substr(5, 2) + dueAt.substr(8, 2);
}

Variant fromText(const std::string& text, const char* what)
{
    try {
        VariantCodecLimits limits;
        // The same depth limit is used when prepareRun writes the values back as text, so anything
        // written can be read again.
        limits.maxDepth = MaxConditionDepth;
        return variantFromJson(text, limits);
    } catch (const std::exception& error) {
        throw RunRefused(std::string(what) + " cannot be read: " + error.what());
    }
}

} // namespace

Variant storedConditions(const erpdb::JobRequest& request)
{
    return fromText(request.conditions, "the stored conditions");
}

Variant runValues(const Variant& conditions, const erpdb::JobRun& run)
{
    // A rerun takes its values from the run record's valuesUsed text instead of the stored
    // conditions, so its moving dates are not worked out again.
    if (run.rerunOf != 0)
        return fromText(run.valuesUsed, "the values of the run repeated");
    const auto low = conditions.lowBound();
    const Variant& values = conditions.at(low + 2);
    // Only a five-element condition array carries the two extra elements that ResolveFirstRun
    // needs to move the date fields to the run's due date; any other size runs the values as
    // stored.
    if (conditions.bounds().count() != 5)
        return values;
    const Variant moved =
        schedule::ResolveFirstRun(values, conditions.at(low + 3), conditions.at(low + 4), dateDigits(run.dueAt));
    if (!moved.isArray())
        throw RunRefused("the moving date conditions cannot be set for the run of " + run.dueAt);
    return moved;
}

RunInput prepareRun(const erpdb::JobRequest& request, const erpdb::JobRun& run, const RunnerSettings& settings,
                    const std::vector<std::string>& packageFolders)
{
    const Variant conditions = storedConditions(request);
    JobConditions job;
    try {
        job = readJobConditions(conditions);
    } catch (const std::exception& error) {
        throw RunRefused(std::string("the stored conditions cannot be run: ") + error.what());
    }

    // Stored before codes were held to their form: such a code names no module.
    if (!isProgramCode(request.programCode))
        throw RunRefused("the program code \"" + request.programCode.substr(0, 40) + "\" names no server module");
    RunInput input;
    // The platform's shared-library name for the program code followed by "S.DLL".
    const std::string fileName = platform::sharedLibraryFileName(request.programCode + "S.DLL");
    // Folders are searched in the given order, with the file name matched without regard to case;
    // the first folder that holds the module wins.
    for (const std::string& folder : packageFolders) {
        if (const auto found = platform::findFileNoCase(folder, fileName)) {
            input.moduleFile = *found;
            break;
        }
    }
    if (input.moduleFile.empty()) {
        std::string folders;
        for (const std::string& folder : packageFolders)
            folders += (folders.empty() ? "" : ", ") + folder;
        throw RunRefused("the server module " + fileName + " is in none of the package folders ("
                         + (folders.empty() ? std::string("none set") : folders) + ")");
    }

    const Variant values = runValues(conditions, run);
    // This is the text that runValues reads back when a later rerun repeats this run.
    input.valuesUsed = variantToJson(values, MaxConditionDepth);
    // The program type is uppercased; the second element is always an empty string.
    input.runArray = Variant::arrayOf({Variant(request.requestNo), Variant(""), Variant(job.companyId),
                                       Variant(job.userId), Variant(job.dbName), values, Variant(std::int64_t{1}),
                                       Variant(platform::uppered(job.programType)), Variant(run.reportKey),
                                       Variant(settings.productId), Variant(std::int64_t{0}),
                                       Variant(settings.codePage)});
    return input;
}

} // namespace corvane::appserver
