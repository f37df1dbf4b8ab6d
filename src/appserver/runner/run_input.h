#pragma once

#include "appserver/server_settings.h"
#include "erpdb/job_runs.h"
#include "erpdb/server_records.h"

#include <corvane/variant.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::appserver {

/// A run that cannot start; the text says why, for the run's record and the user.
class RunRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What one run of a stored job hands its program's server module.
struct RunInput {
    std::filesystem::path moduleFile;
    /// The 12-element run array: request number, "", company, user, database, the
    /// condition values, 1, the program type ("R"), the run's report key, product,
    /// 0 (not a direct query), code page.
    Variant runArray;
    /// The condition values as the run uses them, in the Variant text form.
    std::string valuesUsed;
};

/// The condition values a run of the request uses: a rerun those of the run it repeats;
/// a periodic run the stored values with its moving date fields set for the run's due
/// date; any other run the values as submitted. Raises RunRefused.
Variant runValues(const Variant& conditions, const erpdb::JobRun& run);

/// Everything a run needs: the module `<program>S.so` from the first package folder
/// that holds it, and the run array. Raises RunRefused.
RunInput prepareRun(const erpdb::JobRequest& request, const erpdb::JobRun& run, const RunnerSettings& settings,
                    const std::vector<std::string>& packageFolders);

/// The stored condition array of a request; raises RunRefused when it cannot be read.
Variant storedConditions(const erpdb::JobRequest& request);

} // namespace corvane::appserver
