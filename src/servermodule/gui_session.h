#pragma once

#include <memory>
#include <stdexcept>

class QGuiApplication;

namespace corvane::servermodule {

/// Qt's GUI side cannot be had in this process.
class GuiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Fonts and printers for the length of one run. A process with a GUI application of
/// its own (the plug-in's host) lends it; a process without one (the job runner's child,
/// a test) gets one on the "offscreen" platform, which goes again when the session ends,
/// so that nothing of Qt outlives the run. Raises GuiError in a process whose Qt
/// application has no GUI (a QCoreApplication).
class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    // The application keeps references to its argument count and vector: they live here.
    int m_argc = 3;
    char m_program[16] = "BANKLISTS";
    char m_platformOption[16] = "-platform";
    char m_platform[16] = "offscreen";
    char* m_argv[4] = {m_program, m_platformOption, m_platform, nullptr};
    std::unique_ptr<QGuiApplication> m_application;
};

} // namespace corvane::servermodule
