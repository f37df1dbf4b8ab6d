#pragma once

#include "shell/texts/shell_texts.h"

#include <QString>

#include <string>
#include <string_view>
#include <utility>

namespace corvane::shell {

/// The job monitor's words in the interface's language.
class JobLabels {
public:
    explicit JobLabels(ShellTexts texts) : m_texts(std::move(texts)) {}

    QString text(std::string_view key, const char* simplified) const { return m_texts.text(key, simplified); }
    /// 队列, 实时, 定时, or 周期 for a periodic request whatever its mode.
    QString mode(int generationMode, bool periodic) const;
    /// A request's or run's state ("queued", ...) as the user reads it; an unknown state as it is.
    QString state(const std::string& state) const;

private:
    ShellTexts m_texts;
};

} // namespace corvane::shell
