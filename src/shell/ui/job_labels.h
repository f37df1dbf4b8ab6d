#pragma once

#include <QString>

#include <string>

namespace corvane::shell {

/// The job monitor's words in the interface's language: Chinese, or English for the
/// 437 interface code page.
class JobLabels {
public:
    explicit JobLabels(bool english) : m_english(english) {}

    bool english() const { return m_english; }
    QString text(const char* chinese, const char* english) const;
    /// 队列, 实时, 定时, or 周期 for a periodic request whatever its mode.
    QString mode(int generationMode, bool periodic) const;
    /// A request's or run's state ("queued", ...) as the user reads it; an unknown state as it is.
    QString state(const std::string& state) const;

private:
    bool m_english;
};

} // namespace corvane::shell
