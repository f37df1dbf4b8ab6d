#include "shell/ui/job_labels.h"

#include <array>

namespace corvane::shell {

namespace {

struct StateName {
    const char* state;
    const char* chinese;
    const char* english;
};

constexpr std::array<StateName, 7> StateNames{{
    {"queued", "排队中", "Queued"},
    {"running", "执行中", "Running"},
    {"done", "已完成", "Done"},
    {"failed", "失败", "Failed"},
    {"cancelled", "已取消", "Cancelled"},
    {"registered", "已登记", "Registered"},
    {"finished", "已结束", "Finished"},
}};

} // namespace

QString JobLabels::text(const char* chinese, const char* english) const
{
    return QString::fromUtf8(m_english ? english : chinese);
}

QString JobLabels::mode(int generationMode, bool periodic) const
{
    if (periodic)
        return text("周期", "Periodic");
    switch (generationMode) {
    case 0:
        return text("队列", "Queue");
    case 1:
        return text("实时", "Immediate");
    case 2:
        return text("定时", "Timed");
    }
    return QString::number(generationMode);
}

QString JobLabels::state(const std::string& state) const
{
    for (const auto& name : StateNames)
        if (state == name.state)
            return text(name.chinese, name.english);
    return QString::fromStdString(state);
}

} // namespace corvane::shell
