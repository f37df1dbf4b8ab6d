#pragma once

#include "appserver/runner/job_runner.h"

#include <corvane/dispatch.h>

#include <memory>

namespace corvane::appserver {

inline constexpr const char* JobRunnerClassName = "ReportCounterS.JobRunner";

/// The in-process server's job runner as an object a shell creates by class name and
/// holds for its session: the runner works while the object lives and stops (waiting
/// for the runs going on) when the last reference goes. Member: Name (property), the
/// runner's name in the run records.
class JobRunnerObject : public DispatchObject {
public:
    /// Raises std::runtime_error when the runner cannot work (see JobRunner).
    explicit JobRunnerObject(std::shared_ptr<ServerContext> context);

private:
    std::unique_ptr<JobRunner> m_runner;
};

} // namespace corvane::appserver
