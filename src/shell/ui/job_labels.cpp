/*
 * Turns job generation modes and state codes into display words through ShellTexts keys, falling
 * back to the built-in simplified wording.
 */
#include "shell/ui/job_labels.h"

#include <array>

namespace corvane::shell {

namespace {

struct StateName {
    const char* state;
    const char* key;
    const char* simplified;
};

// Maps each state code as stored for jobs to its text key and fallback; state() scans the table in
// order and returns the first exact, case-sensitive match.
constexpr std::array<StateName, 7> StateNames{{
    {"queued", "JobStateQueued", "排队中"},
    {"running", "JobStateRunning", "执行中"},
    {"done", "JobStateDone", "已完成"},
    {"failed", "JobStateFailed", "失败"},
    {"cancelled", "JobStateCancelled", "已取消"},
    {"registered", "JobStateRegistered", "已登记"},
    {"finished", "JobStateFinished", "已结束"},
}};

} // namespace

QString JobLabels::mode(int generationMode, bool periodic) const
{
    // Checked before the mode, so a periodic request reads 周期 whatever generationMode holds.
    if (periodic)
        return text("JobModePeriodic", "周期");
    switch (generationMode) {
    case 0:
        return text("JobModeQueue", "队列");
    case 1:
        return text("JobModeImmediate", "实时");
    case 2:
        return text("JobModeTimed", "定时");
    }
    // A mode outside 0 to 2 is shown as its number, for example 5 as "5".
    return QString::number(generationMode);
}

QString JobLabels::state(const std::string& state) const
{
    for (const auto& name : StateNames)
        if (state == name.state)
            return text(name.key, name.simplified);
    return QString::fromStdString(state);
}

} // namespace corvane::shell
