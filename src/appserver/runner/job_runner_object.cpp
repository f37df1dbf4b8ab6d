/*
 * Wraps a JobRunner in a dispatch object whose Name property reads the runner's name.
 */
#include "appserver/runner/job_runner_object.h"

namespace corvane::appserver {

JobRunnerObject::JobRunnerObject(std::shared_ptr<ServerContext> context)
    : DispatchObject(JobRunnerClassName), m_runner(std::make_unique<JobRunner>(std::move(context)))
{
    addProperty("Name", [this] { return Variant(m_runner->name()); });
}

} // namespace corvane::appserver
